// Times the public delta package on the inputs of libs/RichDelta/bench/ComposeTransformBench.cpp,
// so that the two can be reported side by side. The changes come from the same seeded generator
// (mulberry32 on 32-bit integers, call for call), so both sides work on identical deltas; the
// "ops" and "resultOps" figures printed here must equal the C++ benchmark's counters. One
// known exception: ComposeTwoLongChanges gives one operation fewer here, because the package
// carries an earlier retain's null attribute values into the composition and RichDelta by
// design does not (see README, "earlierNullRetain").
// Usage: node bench.mjs   (after npm ci; Node 20 or later)
import Delta from 'quill-delta';

function makeGenerator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1) >>> 0;
    t = (t ^ ((t + Math.imul(t ^ (t >>> 7), t | 61)) >>> 0)) >>> 0;
    return (t ^ (t >>> 14)) >>> 0;
  };
  const below = (bound) => next() % bound;
  const ALPHABET = 'abcdefghij klmnop\u00e9\u4e2d\n';
  const text = (length) => {
    let result = '';
    for (let i = 0; i < length; i++) result += ALPHABET[below(ALPHABET.length)];
    return result;
  };
  const retainAttributes = (kind) => [undefined, { bold: true }, { italic: true }, { bold: null }][kind];
  const insertAttributes = (kind) => [undefined, { bold: true }, { italic: true }][kind];
  // `steps` times: a retain (1-16 units, sometimes formatting), then an insert (1-8 units) or a
  // delete (1-4 units), never past `baseLength`.
  const change = (baseLength, steps) => {
    const delta = new Delta();
    let position = 0;
    for (let step = 0; step < steps; step++) {
      const retain = Math.min(1 + below(16), baseLength - position);
      const retainKind = below(4);
      delta.retain(retain, retainAttributes(retainKind));
      position += retain;
      const insert = below(2) === 0 || position >= baseLength;
      if (insert) {
        const length = 1 + below(8);
        const inserted = text(length);
        delta.insert(inserted, insertAttributes(below(3)));
      } else {
        const count = Math.min(1 + below(4), baseLength - position);
        delta.delete(count);
        position += count;
      }
    }
    return delta;
  };
  return { change };
}

function time(name, run, extra) {
  for (let i = 0; i < 10; i++) run();
  let iterations = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < 2_000_000_000n) {
    run();
    iterations++;
    elapsed = process.hrtime.bigint() - start;
  }
  const ms = Number(elapsed) / 1e6 / iterations;
  console.log(JSON.stringify({ name, ms: Number(ms.toFixed(4)), iterations, ...extra }));
}

const DOCUMENT_LENGTH = 100000;
const STEPS = 5000;

const a = makeGenerator(1).change(DOCUMENT_LENGTH, STEPS);
const b = makeGenerator(2).change(DOCUMENT_LENGTH + a.changeLength(), STEPS);
const c = makeGenerator(3).change(DOCUMENT_LENGTH, STEPS);

time('ComposeTwoLongChanges', () => a.compose(b), {
  ops: a.ops.length + b.ops.length,
  resultOps: a.compose(b).ops.length,
});
for (const priority of [true, false]) {
  time(`TransformTwoLongChanges/${priority ? 1 : 0}`, () => a.transform(c, priority), {
    ops: a.ops.length + c.ops.length,
    resultOps: a.transform(c, priority).ops.length,
  });
}

const document = new Delta();
for (let i = 0; i < 2000; i++) {
  document.insert(String.fromCharCode(97 + (i % 26)).repeat(50), i % 2 === 0 ? { bold: true } : { italic: true });
}
const small = new Delta().retain(50000).insert('x');
time('ComposeSmallChangeOnLongDocument', () => document.compose(small), { ops: document.compose(small).ops.length });

const threeOperations = new Delta().retain(500).insert('abc').delete(10);
time('TransformThousandPositions', () => {
  for (let i = 0; i < 1000; i++) threeOperations.transformPosition(i, i % 2 === 0);
});
