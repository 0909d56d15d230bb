// Writes reference cases for LXDiffUtils' diff engine, computed with the public
// diff-match-patch package, into libs/LXDiffUtils/tests/reference/ (one JSON case per line).
// Run: npm ci && node generate.mjs

import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import DiffMatchPatch from 'diff-match-patch';

import { makeLargePair, makeRandom, makeText, mutate, wordsMunge } from './texts.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, '..', '..', 'libs', 'LXDiffUtils', 'tests', 'reference');
mkdirSync(out, { recursive: true });

const SEED = 20261218;
const random = makeRandom(SEED);

// A long timeout that no case reaches: switches the half-match speed-up on, stays deterministic.
const LONG_TIMEOUT = 3600;

function engine(timeout) {
  const dmp = new DiffMatchPatch();
  dmp.Diff_Timeout = timeout;
  dmp.Diff_EditCost = 4;
  return dmp;
}

// A text as a JSON string when it is well-formed UTF-16, else as its list of code units.
function enc(text) {
  return text.isWellFormed() ? text : units(text);
}

// Every UTF-16 code unit of a text (Array.from would walk code points).
function units(text) {
  const list = [];
  for (let i = 0; i < text.length; i += 1) list.push(text.charCodeAt(i));
  return list;
}

// Operation codes of the C++ side: delete 1, insert 2, equal 3.
const opCode = { [-1]: 1, 1: 2, 0: 3 };
const encDiffs = (diffs) => diffs.map((d) => [opCode[d[0]], enc(d[1])]);

function writeCases(name, cases) {
  writeFileSync(join(out, name), cases.map((c) => JSON.stringify(c)).join('\n') + '\n');
  console.log(`${name}: ${cases.length} cases`);
}

// Texts of the pairs: fixed edge cases first, then random pairs.
const fixedPairs = [
  ['', ''],
  ['', 'abc'],
  ['abc', ''],
  ['abc', 'abc'],
  ['abc', 'ab123c'],
  ['a123bc', 'abc'],
  ['\u{1F600}', '\u{1F601}'],
  ['a\u{1F600}b', 'a\u{1F601}b'],
  ['\u{1F600}\u{1F600}', '\u{1F600}\u{1F601}\u{1F600}'],
  ['x\u{1F44D}y', 'x\u{1F44D}\u{1F3FD}y'],
  ['\u{1F1EB}\u{1F1F7} flag', '\u{1F1E9}\u{1F1EA} flag'],
  ['cafe\u0301', 'café'],
  ['line one\r\nline two\r\n', 'line one\nline two\r\n'],
  ['He go to school.', 'He goes to school.'],
  ['helllo', 'hello'],
  ['seperate', 'separate'],
  ['colour', 'color'],
  ['東京は大きい', '東京は小さい'],
  ['the cat the cat the cat', 'the dog the cat the dog'],
  ['The quick brown fox.', 'The quick brown fox jumps.'],
];

function randomPair(maxWords = 40) {
  const a = makeText(random, random.int(maxWords), random.next() < 0.4);
  const b = mutate(random, a, 1 + random.int(6));
  return random.next() < 0.5 ? [a, b] : [b, a];
}

// Multi-line texts longer than 100 code units, for the line mode.
function longPair() {
  const lines = Array.from({ length: 6 + random.int(10) }, () => makeText(random, 4 + random.int(10), random.next() < 0.3));
  const a = lines.join(random.next() < 0.3 ? '\r\n' : '\n');
  const b = mutate(random, a, 2 + random.int(10));
  return [a, b];
}

// diff_main, raw (no clean-up), with and without the line mode and the half-match.
const mainCases = [];
for (const [a, b] of fixedPairs) {
  for (const timeout of [0, LONG_TIMEOUT]) {
    mainCases.push({ a: enc(a), b: enc(b), checklines: false, timeout, diffs: encDiffs(engine(timeout).diff_main(a, b, false)) });
  }
}
for (let i = 0; i < 200; i += 1) {
  const [a, b] = randomPair();
  const timeout = i % 2 === 0 ? 0 : LONG_TIMEOUT;
  mainCases.push({ a: enc(a), b: enc(b), checklines: false, timeout, diffs: encDiffs(engine(timeout).diff_main(a, b, false)) });
}
for (let i = 0; i < 120; i += 1) {
  const [a, b] = longPair();
  const timeout = i % 2 === 0 ? 0 : LONG_TIMEOUT;
  const checklines = i % 3 !== 0;
  mainCases.push({ a: enc(a), b: enc(b), checklines, timeout, diffs: encDiffs(engine(timeout).diff_main(a, b, checklines)) });
}
writeCases('diff_main.jsonl', mainCases);

// Cuts a diff into smaller pieces and interleaves the deletions and insertions of each run:
// the input of the merge clean-up.
function fragment(diffs) {
  const pieces = [];
  let run = [];
  const flush = () => {
    for (let i = run.length - 1; i > 0; i -= 1) {
      const j = random.int(i + 1);
      [run[i], run[j]] = [run[j], run[i]];
    }
    // Keep each operation's own order so the texts stay the same.
    const dels = run.filter((d) => d[0] === -1);
    const inss = run.filter((d) => d[0] === 1);
    let di = 0;
    let ii = 0;
    for (const d of run) pieces.push(d[0] === -1 ? dels[di++] : inss[ii++]);
    run = [];
  };
  for (const [op, text] of diffs) {
    const chars = Array.from(text);
    const parts = [];
    let rest = chars;
    while (rest.length > 0) {
      const n = 1 + random.int(rest.length);
      parts.push(rest.slice(0, n).join(''));
      rest = rest.slice(n);
    }
    if (random.next() < 0.2) parts.push('');
    for (const part of parts) {
      if (op === 0) {
        flush();
        pieces.push([0, part]);
      } else {
        run.push([op, part]);
      }
    }
  }
  flush();
  return pieces;
}

// Whether a piece boundary falls inside a surrogate pair of the old or the new text.
function splitsPair(diffs) {
  const high = (c) => c >= 0xd800 && c <= 0xdbff;
  const low = (c) => c >= 0xdc00 && c <= 0xdfff;
  let lastOld = 0;
  let lastNew = 0;
  for (const [op, text] of diffs) {
    if (text.length === 0) continue;
    const first = text.charCodeAt(0);
    if (low(first) && ((op !== 1 && high(lastOld)) || (op !== -1 && high(lastNew)))) return true;
    if (op !== 1) lastOld = text.charCodeAt(text.length - 1);
    if (op !== -1) lastNew = text.charCodeAt(text.length - 1);
  }
  return false;
}

const copy = (diffs) => diffs.map((d) => new DiffMatchPatch.Diff(d[0], d[1]));

const cleanupCases = [];
const cleanupPairs = [...fixedPairs, ...Array.from({ length: 220 }, () => randomPair(60)), ...Array.from({ length: 40 }, () => longPair())];
for (const [a, b] of cleanupPairs) {
  const dmp = engine(0);
  const raw = dmp.diff_main(a, b, false);
  const fragmented = fragment(raw);
  const merged = copy(fragmented);
  dmp.diff_cleanupMerge(merged);
  const semantic = copy(raw);
  dmp.diff_cleanupSemantic(semantic);
  const lossless = copy(raw);
  dmp.diff_cleanupSemanticLossless(lossless);
  const efficiency = copy(raw);
  dmp.diff_cleanupEfficiency(efficiency);
  cleanupCases.push({
    a: enc(a),
    b: enc(b),
    diffs: encDiffs(raw),
    fragmented: encDiffs(fragmented),
    merge: encDiffs(merged),
    semantic: encDiffs(semantic),
    lossless: encDiffs(lossless),
    efficiency: encDiffs(efficiency),
  });
}
writeCases('cleanups.jsonl', cleanupCases);

// Levenshtein distance of the default diff (line mode allowed, no deadline).
const levenshteinCases = [];
for (const [a, b] of [...fixedPairs, ...Array.from({ length: 200 }, () => randomPair()), ...Array.from({ length: 40 }, () => longPair())]) {
  const dmp = engine(0);
  const diffs = dmp.diff_main(a, b);
  levenshteinCases.push({ a: enc(a), b: enc(b), distance: dmp.diff_levenshtein(diffs), splitsPair: splitsPair(diffs) });
}
writeCases('levenshtein.jsonl', levenshteinCases);

// Word mode: our token rule (every maximal run of non-delimiters is a word, every delimiter a
// token of its own, 40000 / 65535 entries), then the package's character diff over the token
// strings and its expansion back into words.
const delimiterSets = [
  [...' \t\n\r'].map((c) => c.codePointAt(0)),
  [...' \t\n\r.,;:!?-'].map((c) => c.codePointAt(0)),
  [...' \n\u{1F600}'].map((c) => c.codePointAt(0)),
];

const wordCases = [];
for (const [a, b] of [...fixedPairs, ['a  b', 'a b'], ['  lead', 'lead  '], ...Array.from({ length: 220 }, () => randomPair(60)), ...Array.from({ length: 30 }, () => longPair())]) {
  const delimiters = delimiterSets[wordCases.length % delimiterSets.length];
  const tokens = [''];
  const dictionary = new Map();
  const set = new Set(delimiters);
  const chars1 = wordsMunge(a, tokens, set, dictionary, 40000);
  const chars2 = wordsMunge(b, tokens, set, dictionary, 65535);
  const dmp = engine(0);
  let diffs;
  if (a === b) {
    diffs = [new DiffMatchPatch.Diff(0, a)];
  } else {
    diffs = dmp.diff_main(chars1, chars2, false);
    dmp.diff_charsToLines_(diffs, tokens);
  }
  wordCases.push({
    a: enc(a),
    b: enc(b),
    delimiters,
    oldTokens: units(chars1),
    newTokens: units(chars2),
    tokens: tokens.map(enc),
    diffs: encDiffs(diffs),
  });
}
writeCases('word_diff.jsonl', wordCases);

// Line mode's token table.
const lineCases = [];
for (let i = 0; i < 200; i += 1) {
  const [a, b] = i < fixedPairs.length ? fixedPairs[i] : longPair();
  const result = engine(0).diff_linesToChars_(a, b);
  lineCases.push({
    a: enc(a),
    b: enc(b),
    chars1: units(result.chars1),
    chars2: units(result.chars2),
    lines: result.lineArray.map(enc),
  });
}
writeCases('lines_to_chars.jsonl', lineCases);

// The benchmark's input: two texts of about 100 000 code units, about 10% of the words edited.
const pair = makeLargePair(SEED + 1, 100000, 0.1);
writeFileSync(join(out, 'bench-100k.json'), JSON.stringify(pair) + '\n');
console.log(`bench-100k.json: ${pair.a.length} and ${pair.b.length} code units`);
