// Generates reference cases for libs/RichDelta from the public quill-delta
// package. Deterministic: a fixed seed drives every random choice, so running
// this twice gives byte-identical files. Usage: npm ci && node generate.mjs
import Delta from 'quill-delta';
import { mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
const OUT_DIR = join(HERE, '..', '..', 'libs', 'RichDelta', 'tests', 'reference');
const SEED = 0x5eed2026;
const CASES_PER_FILE = 300;
const PACKAGE_VERSION = JSON.parse(
  readFileSync(join(HERE, 'node_modules', 'quill-delta', 'package.json'), 'utf8'),
).version;

// mulberry32: small, fast, and identical on every platform.
function makeRng(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)), // inclusive
    chance: (p) => next() < p,
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

// Text pieces: ASCII, line feeds, astral characters (surrogate pairs), an
// emoji with a skin-tone modifier (two pairs), a flag (two regional
// indicators), a decomposed accent (combining mark), a precomposed accent,
// CJK, CR LF.
const TEXT_PIECES = [
  'a', 'b', 'xyz', 'Hello', ' ', 'word ', '\n', '\n', 'line\n', '\n\n',
  '\u{1F600}', '\u{1F44D}\u{1F3FD}', '\u{1F1EB}\u{1F1F7}', 'e\u0301', '\u00e9',
  '\u4e2d\u6587', 'x\ny', '\r\n', '\u{1D11E}',
];
const URLS = ['https://example.com/a.png', 'https://example.com/b.gif', 'https://example.com/v.mp4'];

// The attribute catalogue the C++ side can read: 11 keys with typed values.
const INLINE_ATTRS = [
  ['bold', (r) => r.chance(0.8)],
  ['italic', (r) => r.chance(0.8)],
  ['underline', () => true],
  ['code', () => true],
  ['link', (r) => r.pick(['https://example.com/x', 'https://example.com/y', 'mailto:a@b.c'])],
  ['knowledgeHubTerm', () => true],
  ['type', (r) => r.pick(['main', 'important'])],
];
const LINE_ATTRS = [
  ['header', (r) => r.int(1, 3)],
  ['list', (r) => r.pick(['bullet', 'ordered', 'dashed'])],
  ['indent', (r) => r.int(1, 4)],
  ['code-block', () => true],
];

function randomAttributes(r, { line = false, allowNull = false, maxKeys = 2 } = {}) {
  const pool = line ? LINE_ATTRS.concat(INLINE_ATTRS.slice(0, 2)) : INLINE_ATTRS;
  const count = r.int(1, maxKeys);
  const out = {};
  for (let i = 0; i < count; i++) {
    const [key, make] = r.pick(pool);
    out[key] = allowNull && r.chance(0.3) ? null : make(r);
  }
  return out;
}

function randomText(r) {
  let s = '';
  const n = r.int(1, 3);
  for (let i = 0; i < n; i++) s += r.pick(TEXT_PIECES);
  return s;
}

function randomEmbed(r) {
  return r.chance(0.6) ? { image: r.pick(URLS) } : { video: r.pick(URLS) };
}

// A document: inserts only; line feeds may carry line formatting.
function randomDocument(r, maxOps = 6) {
  const d = new Delta();
  const n = r.int(0, maxOps);
  for (let i = 0; i < n; i++) {
    const roll = r.next();
    if (roll < 0.15) {
      d.insert(randomEmbed(r), r.chance(0.3) ? randomAttributes(r) : undefined);
    } else if (roll < 0.3) {
      d.insert('\n', r.chance(0.6) ? randomAttributes(r, { line: true }) : undefined);
    } else {
      d.insert(randomText(r), r.chance(0.4) ? randomAttributes(r) : undefined);
    }
  }
  if (r.chance(0.7)) d.insert('\n');
  return d;
}

// UTF-16 offsets of a document at which a cut never splits a surrogate pair.
function cutPoints(doc) {
  const points = [0];
  let pos = 0;
  for (const op of doc.ops) {
    if (typeof op.insert === 'string') {
      for (const ch of op.insert) { // iterates by code point
        pos += ch.length;
        points.push(pos);
      }
    } else {
      pos += 1;
      points.push(pos);
    }
  }
  return points;
}

// A change applicable to `doc`; every retain and delete ends on a cut point.
function randomChange(r, doc, { allowNull = true } = {}) {
  const points = cutPoints(doc);
  const d = new Delta();
  let idx = 0; // index into points
  const steps = r.int(1, 5);
  for (let s = 0; s < steps; s++) {
    const roll = r.next();
    if (roll < 0.35) {
      if (r.chance(0.2)) d.insert(randomEmbed(r));
      else d.insert(randomText(r), r.chance(0.4) ? randomAttributes(r) : undefined);
    } else if (idx < points.length - 1) {
      const to = r.int(idx + 1, Math.min(points.length - 1, idx + 6));
      const n = points[to] - points[idx];
      if (roll < 0.65) d.delete(n);
      else d.retain(n, r.chance(0.5) ? randomAttributes(r, { line: r.chance(0.3), allowNull }) : undefined);
      idx = to;
    }
  }
  if (d.ops.length === 0) d.insert(randomText(r));
  return d;
}

// An unpaired surrogate would be unreadable as UTF-8 on the C++ side.
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

const json = (d) => ({ ops: d.ops });

// Canonical text of a value (sorted keys), for the self-checks below.
const canon = (v) => JSON.stringify(v, (k, x) => (x && typeof x === 'object' && !Array.isArray(x)
  ? Object.fromEntries(Object.keys(x).sort().map((key) => [key, x[key]])) : x));
function check(ok, what, c) {
  if (!ok) throw new Error(`self-check failed: ${what}: ${JSON.stringify(c)}`);
}

// True when some retain of `d` carries an attribute whose value is null.
const hasNullRetain = (d) => d.ops.some((op) => typeof op.retain === 'number' && op.attributes
  && Object.values(op.attributes).some((v) => v === null));
// Only present keys: the optional "quirks" list of a case.
const withQuirks = (c, quirks) => (quirks.length ? { ...c, quirks } : c);

function buildCases(name, make) {
  const r = makeRng((SEED ^ [...name].reduce((h, c) => Math.imul(h, 31) + c.charCodeAt(0), 7)) >>> 0);
  const cases = [];
  let guard = 0;
  while (cases.length < CASES_PER_FILE && guard++ < CASES_PER_FILE * 20) {
    const c = make(r, cases.length);
    if (c && !LONE_SURROGATE.test(JSON.stringify(c))) cases.push(c);
  }
  return cases;
}

const OPERATIONS = {
  // a.compose(b): half document∘change, half change∘change.
  compose: (r, i) => {
    const doc = randomDocument(r);
    const a = i % 2 === 0 ? doc : randomChange(r, doc);
    const after = doc.compose(a);
    const b = randomChange(r, i % 2 === 0 ? doc : after);
    const quirks = hasNullRetain(a) ? ['earlierNullRetain'] : [];
    return withQuirks({ a: json(a), b: json(b), expected: json(a.compose(b)) }, quirks);
  },
  // a.transform(b, priority) for both priorities, a and b concurrent on one document.
  transform: (r, i) => {
    const doc = randomDocument(r);
    const a = randomChange(r, doc);
    const b = randomChange(r, doc);
    const priority = i % 2 === 0;
    const expected = a.transform(b, priority);
    const other = b.transform(a, !priority);
    check(canon(doc.compose(a).compose(expected)) === canon(doc.compose(b).compose(other)),
      'transform converges', { a, b, priority });
    return { a: json(a), b: json(b), priority, expected: json(expected) };
  },
  // delta.transformPosition(index, priority): a caret offset after the change.
  transformPosition: (r, i) => {
    const doc = randomDocument(r);
    const delta = randomChange(r, doc);
    const index = r.int(0, doc.length() + 2);
    const priority = i % 2 === 0;
    return { delta: json(delta), index, priority, expected: delta.transformPosition(index, priority) };
  },
  // change.invert(base); base.compose(change).compose(inverse) restores base.
  invert: (r) => {
    const base = randomDocument(r);
    const change = randomChange(r, base);
    const expected = change.invert(base);
    check(canon(base.compose(change).compose(expected)) === canon(base), 'invert restores base', { base, change });
    const quirks = hasNullRetain(change) ? ['nullRetainAttributes'] : [];
    return withQuirks({ change: json(change), base: json(base), expected: json(expected) }, quirks);
  },
  // a.diff(b) of two documents; b is often a edited, sometimes unrelated.
  diff: (r) => {
    const a = randomDocument(r);
    const b = r.chance(0.75) ? a.compose(randomChange(r, a)) : randomDocument(r);
    const expected = a.diff(b);
    check(canon(a.compose(expected)) === canon(b), 'a.compose(a.diff(b)) == b', { a, b });
    return { a: json(a), b: json(b), expected: json(expected) };
  },
  // delta.slice(start, end) with cuts on code point boundaries of a document,
  // or anywhere within retains/deletes of a change.
  slice: (r, i) => {
    const doc = randomDocument(r);
    let delta = doc;
    let points = cutPoints(doc);
    if (i % 3 === 2) {
      delta = randomChange(r, doc);
      const total = delta.length();
      // Cut points of a change: those of its inserted text and any offset elsewhere.
      points = [];
      let pos = 0;
      for (const op of delta.ops) {
        points.push(pos);
        if (typeof op.insert === 'string') {
          for (const ch of op.insert) { pos += ch.length; points.push(pos); }
        } else {
          const len = typeof op.insert === 'object' ? 1 : op.delete ?? op.retain;
          for (let k = 1; k <= len; k++) points.push(pos + k);
          pos += len;
        }
      }
      points.push(total);
      points = [...new Set(points)].sort((x, y) => x - y);
    }
    const start = r.pick(points);
    const endChoices = points.filter((p) => p >= start).concat([delta.length() + 3]);
    const end = r.pick(endChoices);
    return { delta: json(delta), start, end, expected: json(delta.slice(start, end)) };
  },
  // a.concat(b): the first op of b is pushed with merging, the rest appended.
  concat: (r, i) => {
    const doc = randomDocument(r, 4);
    const a = i % 3 === 0 ? randomChange(r, doc) : doc;
    const b = i % 2 === 0 ? randomDocument(r, 4) : randomChange(r, randomDocument(r, 4));
    return { a: json(a), b: json(b), expected: json(a.concat(b)) };
  },
  // delta.length() and delta.changeLength().
  length: (r, i) => {
    const doc = randomDocument(r);
    const delta = i % 2 === 0 ? doc : randomChange(r, doc);
    return { delta: json(delta), length: delta.length(), changeLength: delta.changeLength() };
  },
  // delta.eachLine(predicate) with separator "\n"; the predicate returns false
  // at line `stopAt` (null: never stops). Some deltas hold a retain/delete,
  // at which eachLine stops without reporting the pending line.
  eachLine: (r, i) => {
    let delta = randomDocument(r, 8);
    if (i % 5 === 4) delta = delta.concat(new Delta().retain(r.int(1, 3))).concat(randomDocument(r, 3));
    const count = [];
    delta.eachLine(() => { count.push(0); });
    const stopAt = count.length > 1 && r.chance(0.25) ? r.int(0, count.length - 1) : null;
    const lines = [];
    delta.eachLine((line, attributes, index) => {
      lines.push({ index, line: json(line), attributes });
      return index !== stopAt;
    });
    return { delta: json(delta), stopAt, expected: lines };
  },
};

mkdirSync(OUT_DIR, { recursive: true });
let totalBytes = 0;
for (const [name, make] of Object.entries(OPERATIONS)) {
  const cases = buildCases(name, make);
  // One case per line keeps git diffs readable.
  const body = cases.map((c) => JSON.stringify(c)).join(',\n');
  const text = `{"operation":${JSON.stringify(name)},"package":"quill-delta@${PACKAGE_VERSION}",`
    + `"seed":${SEED},"cases":[\n${body}\n]}\n`;
  writeFileSync(join(OUT_DIR, `${name}.json`), text);
  totalBytes += Buffer.byteLength(text);
  console.log(`${name}.json: ${cases.length} cases, ${Buffer.byteLength(text)} bytes`);
}
console.log(`total: ${totalBytes} bytes`);
