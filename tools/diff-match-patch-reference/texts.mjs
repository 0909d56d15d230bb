// Seeded text generator and the word token rule, shared by generate.mjs and bench.mjs.

// mulberry32: a small 32-bit generator; the same seed gives the same texts everywhere.
export function makeRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  const pick = (list) => list[int(list.length)];
  return { next, int, pick };
}

const words = [
  'the', 'a', 'cat', 'sat', 'on', 'mat', 'dog', 'ran', 'and', 'then', 'school', 'go', 'went',
  'colour', 'color', 'separate', 'seperate', 'hello', 'helllo', 'world', 'Word', 'word', 'is',
  'was', 'very', 'quickly', 'brown', 'fox', 'jumps', 'over', 'lazy', 'text', 'diff', 'match',
  'naïve', 'café', 'résumé',
  'cafe\u0301', 'e\u0301\u0301', // combining marks
  '東京', '日本語', '文字', '中文', // CJK
  '\u{1F600}', '\u{1F601}', '\u{1F602}', '\u{1F44D}', '\u{1F44D}\u{1F3FD}', // emoji sharing a high surrogate
  '\u{1F1EB}\u{1F1F7}', '\u{1F1E9}\u{1F1EA}', // regional indicator flags
  '\u{1D11E}', '\u{20BB7}', // other astral characters
];
const separators = [' ', ' ', ' ', ' ', ' ', ', ', '. ', '  ', '\t', '\n', '\r\n', '\r\n\r\n', '! ', '? ', '; ', '-'];

// A text of `count` words with separators; `repeat` makes words recur more often.
export function makeText(random, count, repeat = false) {
  const local = repeat ? Array.from({ length: 4 }, () => random.pick(words)) : null;
  let text = '';
  for (let i = 0; i < count; i += 1) {
    text += repeat && random.next() < 0.7 ? random.pick(local) : random.pick(words);
    if (i + 1 < count) text += random.pick(separators);
  }
  return text;
}

// Splits a text into code points, so edits never cut a character in two; the diff may still
// meet split pairs where two characters share a high surrogate.
function codePoints(text) {
  return Array.from(text);
}

// Applies `edits` random edits of words or single characters.
export function mutate(random, text, edits) {
  let points = codePoints(text);
  for (let e = 0; e < edits; e += 1) {
    const at = random.int(points.length + 1);
    const kind = random.int(6);
    if (kind === 0 && points.length > 0) {
      points.splice(at, 1 + random.int(3)); // delete characters
    } else if (kind === 1) {
      points.splice(at, 0, ...codePoints(random.pick(words))); // insert a word
    } else if (kind === 2) {
      points.splice(at, 0, ...codePoints(random.pick(separators) + random.pick(words))); // insert a separated word
    } else if (kind === 3 && points.length > 0) {
      points.splice(at, 1, ...codePoints(random.pick(words))); // replace a character with a word
    } else if (kind === 4) {
      points.splice(at, 0, random.pick(['\u{1F600}', '\u{1F603}', 'x', '\u0301', '\r\n', '語'])); // one character
    } else {
      points.splice(at, 2, ...codePoints(random.pick(separators))); // swap in a separator
    }
  }
  return points.join('');
}

// Two texts of about `units` UTF-16 code units, the second with about `share` of its words edited.
export function makeLargePair(seed, units, share) {
  const random = makeRandom(seed);
  const lines = [];
  let length = 0;
  while (length < units) {
    const line = makeText(random, 6 + random.int(10));
    lines.push(line);
    length += line.length + 1;
  }
  const a = lines.join('\n');
  const edited = lines.map((line) => {
    const parts = line.split(' ');
    return parts
      .map((word) => {
        if (random.next() >= share) return word;
        const kind = random.int(3);
        if (kind === 0) return '';
        if (kind === 1) return `${word} ${random.pick(words)}`;
        return random.pick(words);
      })
      .join(' ');
  });
  return { a, b: edited.join('\n') };
}

// Word mode's token rule (our own, not part of the package): every maximal run of
// non-delimiters is a word, every delimiter character a token of its own; when the table holds
// `limit` entries a new token takes the rest of the text. Returns the token string.
export function wordsMunge(text, tokens, delimiters, dictionary, limit) {
  let result = '';
  const length = text.length;
  let start = 0;
  let end = 0;
  do {
    end = length;
    let width = 0;
    for (let p = start; p < length; ) {
      const cp = text.codePointAt(p);
      const w = cp > 0xffff ? 2 : 1;
      if (delimiters.has(cp)) {
        end = p;
        width = w;
        break;
      }
      p += w;
    }
    if (end === start) {
      if (start === length) break;
      end = start + width;
    }
    let token = text.substring(start, end);
    let index;
    if (dictionary.has(token)) {
      index = dictionary.get(token);
    } else {
      if (tokens.length === limit) {
        token = text.substring(start);
        end = length;
      }
      tokens.push(token);
      index = tokens.length - 1;
      if (!dictionary.has(token)) dictionary.set(token, index);
    }
    result += String.fromCharCode(index & 0xffff);
    start = end;
  } while (end < length);
  return result;
}
