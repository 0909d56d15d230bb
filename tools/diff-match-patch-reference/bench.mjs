// Times the public diff-match-patch package on the input of
// libs/LXDiffUtils/bench/DiffEngineBench.cpp (tests/reference/bench-100k.json, written by
// generate.mjs), so the two can be reported side by side. Both run without a deadline
// (Diff_Timeout = 0). The piece counts printed here must equal the C++ benchmark's counters.
// Usage: node bench.mjs   (after npm ci; Node 20 or later)

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import DiffMatchPatch from 'diff-match-patch';

import { wordsMunge } from './texts.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { a, b } = JSON.parse(readFileSync(join(here, '..', '..', 'libs', 'LXDiffUtils', 'tests', 'reference', 'bench-100k.json'), 'utf8'));

const dmp = new DiffMatchPatch();
dmp.Diff_Timeout = 0;

function time(name, run, rounds = 20) {
  let result;
  for (let i = 0; i < 3; i += 1) result = run(); // warm-up
  const times = [];
  for (let i = 0; i < rounds; i += 1) {
    const start = process.hrtime.bigint();
    result = run();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((x, y) => x - y);
  console.log(`${name}: median ${times[Math.floor(times.length / 2)].toFixed(2)} ms, min ${times[0].toFixed(2)} ms, pieces ${result.length}`);
}

console.log(`inputs: ${a.length} and ${b.length} code units`);
time('MainDiff100k (line mode allowed)', () => dmp.diff_main(a, b));
time('MainDiff100kSemantic (plus cleanupSemantic)', () => {
  const diffs = dmp.diff_main(a, b);
  dmp.diff_cleanupSemantic(diffs);
  return diffs;
});
const delimiters = new Set([...' \t\n\r.,;:!?-'].map((c) => c.codePointAt(0)));
time('WordDiff100k (our token rule in JS, then the package)', () => {
  const tokens = [''];
  const dictionary = new Map();
  const chars1 = wordsMunge(a, tokens, delimiters, dictionary, 40000);
  const chars2 = wordsMunge(b, tokens, delimiters, dictionary, 65535);
  const diffs = dmp.diff_main(chars1, chars2, false);
  dmp.diff_charsToLines_(diffs, tokens);
  return diffs;
});
