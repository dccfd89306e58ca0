// The reference decoder, step by step as the format is described: entry checks, the
// bit reader with its 16-bit window, the gamma code, the two cycle decoders (plain and
// rank list), the adaptive frequency model with its tree, and the modelled decoder.
#include "reference_decoder.h"

namespace vyn::codec::reference {
namespace {

// Expands one compressed block with single-bit reads and plain sums. DecodeBlock checks its
// arguments, takes the method from the first three bits (hence bit_position starts at 3) and hands
// a Reader to DecodeCycles or DecodeModelled, which append to `out` behind a running `produced`
// count. Model serves two purposes: a frequency model that adapts, halves its counts and finally
// freezes into a tree, and a rank list that needs only the counts and the two symbol maps. Either
// way freq stays in falling order by position, and the climbs, the halving search and the tree all
// depend on that.
struct Reader {
  const uint8_t* input;
  uint16_t length;
  uint16_t byte_position = 0;
  unsigned bit_position = 3;
};

unsigned ByteAt(const Reader& r, unsigned i) {
  // Bytes past the end read as 0, so a decoder may overrun the input and learn of it from
  // byte_position afterwards.
  return i < r.length ? r.input[i] : 0u;
}

unsigned Window(const Reader& r) {
  return ((ByteAt(r, r.byte_position) | (ByteAt(r, r.byte_position + 1u) << 8)) >> r.bit_position) &
         0xFFFFu;
}

void Advance(Reader& r, unsigned bits) {
  r.bit_position += bits;
  if (r.bit_position >= 8) {
    r.byte_position = static_cast<uint16_t>(r.byte_position + 1);
    r.bit_position -= 8;
  }
}

unsigned TakeBit(Reader& r) {
  const unsigned bit = Window(r) & 1u;
  Advance(r, 1);
  return bit;
}

unsigned TakeEightBits(Reader& r) {
  unsigned value = 0;
  for (unsigned i = 0; i < 8; ++i) value |= TakeBit(r) << i;
  return value;
}

unsigned TakeGamma(Reader& r) {
  if (TakeBit(r) == 1) return 0;
  const unsigned window = Window(r);
  unsigned zeros = 0;
  while (zeros < 7 && ((window >> zeros) & 1u) == 0) ++zeros;
  // The bits 0 0 1 0 1 give zeros = 1 after the first 0 is taken, so n = 2, f = 2 and the value is
  // 3 + 2 = 5. After seven more zeros n is 8, and the bit behind them is skipped whatever it
  // holds.
  const unsigned n = zeros == 7 ? 8 : zeros + 1;
  for (unsigned i = 0; i < n; ++i) Advance(r, 1);
  unsigned f = 0;
  for (unsigned i = 0; i < n; ++i) f |= TakeBit(r) << i;
  return (1u << n) - 1 + f;
}

struct Model {
  uint16_t total;
  uint16_t freq[257];
  uint16_t position_of[257];
  uint16_t symbol_at[257];
  uint16_t freeze_after;
  uint16_t decoded;
  uint16_t adaptive;
  // Node numbers 1 to 256 are splits, named by the position where their right part starts and used
  // as index into the child arrays; from 257 on a node is a leaf, 257 + symbol.
  uint16_t root;
  uint16_t left_child[257];
  uint16_t right_child[257];
};

void InitModel(Model& m, uint16_t freeze_after) {
  m.total = 257;
  for (uint16_t i = 0; i < 257; ++i) {
    m.freq[i] = 1;
    m.position_of[i] = i;
    m.symbol_at[i] = i;
  }
  m.freeze_after = freeze_after;
  m.decoded = 0;
  m.adaptive = 1;
}

void HalveCounts(Model& m, unsigned amount) {
  unsigned sum = 0;
  for (unsigned i = 0; i < 257; ++i) {
    // Rounding up keeps a count of 1 at 1, so no symbol drops out of the search, and the falling
    // order survives.
    m.freq[i] = static_cast<uint16_t>((m.freq[i] + 1) >> 1);
    sum += m.freq[i];
  }
  m.total = static_cast<uint16_t>(sum + amount);
}

void UpdateModel(Model& m, unsigned p) {
  const uint16_t s = m.symbol_at[p];
  m.total = static_cast<uint16_t>(m.total + 32);
  // The 32 is in total but not yet in freq[p], so it is passed on to be added to the new sum. The
  // count c has to be taken after this step, from the halved value.
  if (m.total >= 65502) HalveCounts(m, 32);
  const auto c = static_cast<uint16_t>(m.freq[p] + 32);
  // The strict comparison stops the climb behind entries of equal count; those passed move back
  // one place each.
  while (p > 0 && m.freq[p - 1] < c) {
    m.freq[p] = m.freq[p - 1];
    m.symbol_at[p] = m.symbol_at[p - 1];
    m.position_of[m.symbol_at[p]] = static_cast<uint16_t>(p);
    --p;
  }
  m.freq[p] = c;
  m.symbol_at[p] = s;
  m.position_of[s] = static_cast<uint16_t>(p);
}

// Returns the node, or 0 for failure.
unsigned BuildTree(Model& m, unsigned a, unsigned b, unsigned c, unsigned d) {
  if (b == 1) return 257 + m.symbol_at[a];
  // A leaf may still sit at depth 16 but a split may not, so no frozen code is longer than 16
  // bits.
  if (d >= 16) return 0;
  const unsigned h = c >> 1;
  unsigned s = 0;
  unsigned i = a;
  do s += m.freq[i++];
  while (s < h);
  // With falling counts and at least two entries the left part cannot take them all, and split is
  // at least 1, which leaves 0 free to mean failure.
  const unsigned split = i;
  const unsigned left = BuildTree(m, a, split - a, s, d + 1);
  if (left == 0) return 0;
  m.left_child[split] = static_cast<uint16_t>(left);
  const unsigned right = BuildTree(m, split, a + b - split, c - s, d + 1);
  if (right == 0) return 0;
  m.right_child[split] = static_cast<uint16_t>(right);
  return split;
}

void FreezeModel(Model& m) {
  for (;;) {
    m.root = static_cast<uint16_t>(BuildTree(m, 0, 257, m.total, 0));
    if (m.root != 0) return;
    // Halving flattens the counts towards all 1, where the tree is 9 levels deep, so the loop
    // ends.
    HalveCounts(m, 0);
  }
}

unsigned DecodeSymbol(Model& m, Reader& r) {
  if (m.adaptive == 0) {
    unsigned node = m.root;
    while (node < 257) node = TakeBit(r) ? m.right_child[node] : m.left_child[node];
    return node - 257;
  }
  unsigned lo = 0;
  unsigned t = m.total;
  for (;;) {
    const unsigned h = t >> 1;
    unsigned s = 0;
    unsigned i = lo;
    do s += m.freq[i++];
    while (s < h);
    if (TakeBit(r) == 0) {
      t = s;
    } else {
      lo = i;
      t = t - s;
    }
    if (m.freq[lo] >= t) break;
  }
  const unsigned symbol = m.symbol_at[lo];
  const unsigned before = m.decoded;
  m.decoded = static_cast<uint16_t>(m.decoded + 1);
  // With freeze_after 3000 the first 3000 symbols update the model; number 3001 is still found by
  // the search, is not counted and triggers the freeze, and later ones walk the tree.
  if (before < m.freeze_after) {
    UpdateModel(m, lo);
  } else {
    FreezeModel(m);
    m.adaptive = 0;
  }
  return symbol;
}

void BumpRank(Model& list, unsigned r) {
  const uint16_t s = list.symbol_at[r];
  const auto c = static_cast<uint16_t>(list.freq[r] + 1);
  list.freq[r] = c;
  list.total = static_cast<uint16_t>(list.total + 1);
  // Only entries with the old count lie between p and r, so one swap keeps the order: on a fresh
  // list rank 5 changes places with rank 0.
  unsigned p = r;
  while (p > 0 && list.freq[p - 1] < c) --p;
  if (p != r) {
    const uint16_t s2 = list.symbol_at[p];
    list.freq[r] = list.freq[p];
    list.freq[p] = c;
    list.symbol_at[p] = s;
    list.symbol_at[r] = s2;
    list.position_of[s] = static_cast<uint16_t>(p);
    list.position_of[s2] = static_cast<uint16_t>(r);
  }
}

// Front to back, one byte at a time; D = 1 repeats the previous byte.
void Copy(uint8_t* out, unsigned produced, unsigned distance, unsigned count) {
  for (unsigned i = 0; i < count; ++i) out[produced + i] = out[produced + i - distance];
}

// Methods 0 and 1; `list` is null for method 0.
int DecodeCycles(uint8_t* out, unsigned capacity, Reader& r, Model* list) {
  unsigned produced = 0;
  for (;;) {
    if (r.byte_position > r.length) return -1;
    if (produced == capacity) return static_cast<int>(produced);
    bool match = TakeBit(r) == 1;
    if (!match) {
      out[produced] = static_cast<uint8_t>(TakeEightBits(r));
      produced += 1;
      if (produced == capacity) return static_cast<int>(produced);
      if (TakeBit(r) == 0) {
        out[produced] = static_cast<uint8_t>(TakeEightBits(r));
        produced += 1;
        continue;
      }
    }
    unsigned v = TakeGamma(r);
    if (list != nullptr) {
      // A gamma value can reach 510 but the list has 257 positions; anything beyond them is taken
      // as the front one.
      if (v > 256) v = 0;
      const unsigned s = list->symbol_at[v];
      BumpRank(*list, v);
      v = s;
    }
    const unsigned length = v + 2;
    if (length == 258) return static_cast<int>(produced);
    if (length > 258) return -1;
    const unsigned count = capacity - produced < length ? capacity - produced : length;
    const unsigned high = length == 2 ? 0 : (TakeGamma(r) & 0xFF);
    const unsigned distance = high * 256 + TakeEightBits(r);
    if (distance == 0 || distance > produced) return -1;
    Copy(out, produced, distance, count);
    produced += count;
  }
}

int DecodeModelled(uint8_t* out, unsigned capacity, Reader& r, unsigned method) {
  Model length_model;
  Model distance_model;
  Model literal_model;
  InitModel(length_model, 3000);
  InitModel(distance_model, 5000);
  if (method == 3) InitModel(literal_model, 3000);
  unsigned produced = 0;
  if (r.length != 0) {
    for (;;) {
      const unsigned n = DecodeSymbol(length_model, r);
      if (n == 256) return static_cast<int>(produced);
      if (n == 255) {
        if (produced == capacity) break;
        const unsigned byte =
            method == 3 ? (DecodeSymbol(literal_model, r) & 0xFF) : TakeEightBits(r);
        out[produced] = static_cast<uint8_t>(byte);
        produced += 1;
      } else {
        const unsigned length = n + 2;
        const unsigned high = length == 2 ? 0 : (DecodeSymbol(distance_model, r) & 0xFF);
        const unsigned distance = high * 256 + TakeEightBits(r);
        if (distance > produced || distance == 0) return -1;
        const unsigned count = produced + length > capacity ? capacity - produced : length;
        Copy(out, produced, distance, count);
        produced += count;
        if (produced == capacity) break;
      }
      if (r.byte_position >= r.length) break;
    }
  }
  // The end code returns from inside the loop. Leaving it with a full output or used-up input
  // succeeds only while the reader is still inside the input.
  return r.byte_position < r.length ? static_cast<int>(produced) : -1;
}

}  // namespace

int DecodeBlock(uint8_t* output, uint16_t capacity, const uint8_t* input, uint16_t length,
                uint16_t work_size) {
  if (length == 0) return -1;
  const unsigned code = input[0] & 7u;
  if (code < 4) return -2;
  if (work_size < 7168) return -4;
  if (length > 65000) return -3;
  Reader r{input, length};
  const unsigned method = code - 4;
  if (method == 0) return DecodeCycles(output, capacity, r, nullptr);
  if (method == 1) {
    Model list;
    // DecodeCycles uses only the counts and the order of the list, so the freeze limit has no
    // effect here.
    InitModel(list, 3000);
    return DecodeCycles(output, capacity, r, &list);
  }
  return DecodeModelled(output, capacity, r, method);
}

}  // namespace vyn::codec::reference
