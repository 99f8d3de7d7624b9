// The kept texels' memory: kept bytes survive their blocks being packed and their holders moving,
// slabs are reused frame after frame, and compacted texels add what was sampled.
#include "platform/soft/kept_texels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace veloria::soft {
namespace {

constexpr size_t kSlab = KeptTexelStore::kSlabBytes;

std::uint8_t PatternByte(size_t block, size_t i) { return static_cast<std::uint8_t>(block * 31 + i * 7 + 1); }

void Fill(const TexelBlock& block, size_t id) {
  for (size_t i = 0; i < block.size(); ++i) block.data()[i] = PatternByte(id, i);
}

bool Holds(const TexelBlock& block, size_t id) {
  for (size_t i = 0; i < block.size(); ++i)
    if (block.data()[i] != PatternByte(id, i)) return false;
  return true;
}

// Slabs left a twentieth full by the points that went are packed together; what is kept stays as it was.
TEST(KeptTexelStore, PacksSparseSlabsAndKeepsTheirBytes) {
  KeptTexelStore store;
  constexpr size_t kBlocks = 200, kBytes = kSlab / 20 - 64;
  std::vector<TexelBlock> blocks(kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) {
    store.Keep(kBytes, blocks[i]);
    Fill(blocks[i], i);
  }
  const size_t before = store.HeldBytes();
  for (size_t i = 0; i < kBlocks; ++i)
    if (i % 20 != 0) store.Release(blocks[i]);
  store.EndFrame();
  for (size_t i = 0; i < kBlocks; i += 20) EXPECT_TRUE(Holds(blocks[i], i)) << i;
  EXPECT_GE(before, 10 * kSlab);
  // Besides the kept bytes: at most a slab unused in those not packed, the slab being carved and
  // the one carved before it.
  EXPECT_LE(store.HeldBytes(), store.KeptBytes() + 3 * kSlab);
}

// Blocks kept together (points of one frame) go within a frame or two of each other: the blocks
// left in slabs that lost some this frame stay where they are, while those in slabs left sparse
// since an earlier frame are packed together.
TEST(KeptTexelStore, SlabsThatAreEmptyingAreLeftToEmpty) {
  struct Case {
    const char* what;
    int framesSinceSparse;  // 0: their others went this frame
    bool moved;
  };
  for (const Case& c : {Case{"going this frame", 0, false}, Case{"sparse since the frame before", 1, true}}) {
    SCOPED_TRACE(c.what);
    KeptTexelStore store;
    constexpr size_t kBlocks = 40 * 20, kBytes = kSlab / 20 - 64;
    std::vector<TexelBlock> blocks(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i) {
      store.Keep(kBytes, blocks[i]);
      Fill(blocks[i], i);
    }
    store.EndFrame();
    // The first four slabs lose every other block.
    for (size_t i = 1; i < 4 * 20; i += 2) store.Release(blocks[i]);
    for (int f = 0; f < c.framesSinceSparse; ++f) store.EndFrame();
    std::vector<const std::uint8_t*> before;
    for (size_t i = 0; i < 4 * 20; i += 2) before.push_back(blocks[i].data());
    store.EndFrame();
    bool moved = false;
    for (size_t i = 0; i < 4 * 20; i += 2) {
      EXPECT_TRUE(Holds(blocks[i], i)) << i;
      moved = moved || blocks[i].data() != before[i / 2];
    }
    EXPECT_EQ(moved, c.moved);
  }
}

// Points of many sizes come every frame and go after lifetimes that differ: the slabs are reused,
// so that what they hold stays near what is kept, however long it runs.
TEST(KeptTexelStore, HoldsLittleMoreThanItKeepsFrameAfterFrame) {
  struct Case {
    size_t smallest, largest;  // bytes of a block
    int newAFrame, shortestLife, longestLife;
  };
  for (const Case& c : {Case{2000, 90000, 20, 30, 40}, Case{500, 4000, 200, 5, 60}, Case{100000, 1200000, 2, 10, 14}}) {
    SCOPED_TRACE(c.largest);
    KeptTexelStore store;
    std::uint32_t seed = 7;
    auto next = [&seed](size_t n) { return (seed = seed * 1103515245u + 12345u) / 7 % n; };
    struct Point {
      std::unique_ptr<TexelBlock> block;
      size_t id;
      int dies;
    };
    std::deque<Point> points;
    size_t id = 0, mostKept = 0, mostHeld = 0;
    for (int frame = 0; frame < 300; ++frame) {
      for (auto point = points.begin(); point != points.end();) {
        if (point->dies == frame) {
          ASSERT_TRUE(Holds(*point->block, point->id));
          store.Release(*point->block);
          point = points.erase(point);
        } else {
          ++point;
        }
      }
      for (int i = 0; i < c.newAFrame; ++i) {
        // Sampled into scratch, then kept.
        const size_t bytes = c.smallest + next(c.largest - c.smallest);
        store.Scratch(bytes + bytes / 2);
        auto block = std::make_unique<TexelBlock>();
        store.Keep(bytes, *block);
        Fill(*block, id);
        const size_t lives = static_cast<size_t>(c.longestLife - c.shortestLife) + 1;
        const int life = c.shortestLife + static_cast<int>(next(lives));
        points.push_back({std::move(block), id++, frame + life});
      }
      store.LetGoScratch();
      store.EndFrame();
      mostKept = std::max(mostKept, store.KeptBytes());
      mostHeld = std::max(mostHeld, store.HeldBytes());
    }
    for (const Point& point : points) EXPECT_TRUE(Holds(*point.block, point.id)) << point.id;
    // The kept blocks, a twentieth of them unused, the slab being carved, and a frame's scratch.
    const size_t scratch = static_cast<size_t>(c.newAFrame) * c.largest * 3 / 2;
    EXPECT_LE(mostHeld, mostKept + mostKept / 20 + scratch + 3 * std::max(kSlab, c.largest));
  }
}

// A triangle's room as the sampler leaves it: the first rows and the ends of others dark.
struct Sampled {
  int minY;
  std::vector<KeptRow> rows;
  std::vector<std::vector<std::uint8_t>> texels;  // of each row, red, green and blue
};

Sampled MakeSampled(int minY, int rowCount, std::uint32_t seed) {
  Sampled s{minY, {}, {}};
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int r = 0; r < rowCount; ++r) {
    const int first = static_cast<int>(next() % 40), width = static_cast<int>(next() % 50);
    s.rows.push_back(KeptRow::Of(first, first + width - 1, 0));
    std::vector<std::uint8_t> row(static_cast<size_t>(std::max(0, width)) * 3);
    const bool darkRow = r < 3 || r >= rowCount - 2 || r % 7 == 0;
    const size_t darkHead = next() % 5 * 3, darkTail = next() % 5 * 3;
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = darkRow || i < darkHead || i + darkTail >= row.size() ? 0 : static_cast<std::uint8_t>(next() | 1);
    s.texels.push_back(row);
  }
  return s;
}

Image StartFrame() {
  Image frame(96, 96);
  for (size_t i = 0; i < frame.rgb.size(); ++i) frame.rgb[i] = static_cast<std::uint8_t>(i * 13);
  return frame;
}

Modulation ColourOf(size_t k) {
  const float c = 0.15f + 0.2f * static_cast<float>(k % 4);
  return Modulation({c, c * 0.5f, 1.0f - c});
}

// Each triangle's texels in its colour, added as the frame's pixels take them.
Image Expected(const std::vector<Sampled>& sampled) {
  Image frame = StartFrame();
  for (size_t k = 0; k < sampled.size(); ++k) {
    const Modulation modulation = ColourOf(k);
    for (size_t r = 0; r < sampled[k].rows.size(); ++r) {
      const std::vector<std::uint8_t>& texels = sampled[k].texels[r];
      std::uint8_t* pixels = frame.at(sampled[k].rows[r].first, sampled[k].minY + static_cast<int>(r));
      for (size_t i = 0; i < texels.size(); ++i)
        pixels[i] =
            static_cast<std::uint8_t>(std::min(255, pixels[i] + modulation.Source(texels[i], static_cast<int>(i % 3))));
    }
  }
  return frame;
}

Image Added(const std::vector<KeptTexels>& kept) {
  Image frame = StartFrame();
  for (size_t k = 0; k < kept.size(); ++k)
    for (const Rows band : {Rows{0, 16}, Rows{16, 32}, Rows{32, 96}})
      kept[k].Block().AddOnto(frame, band, ColourOf(k), nullptr);
  return frame;
}

// Compacted, packed and moved, the texels add what was sampled, and only the lit part is kept.
TEST(KeptTexels, CompactedTexelsAddWhatWasSampled) {
  auto store = std::make_shared<KeptTexelStore>();
  std::vector<Sampled> sampled;
  std::vector<KeptTexels> kept;
  for (int t = 0; t < 6; ++t) {
    sampled.push_back(MakeSampled(2 * t, 40 + 3 * t, 99u + static_cast<std::uint32_t>(t)));
    kept.emplace_back(store, sampled.back().minY, sampled.back().rows);
  }
  for (size_t t = 0; t < kept.size(); ++t) {
    kept[t].Room();
    for (size_t r = 0; r < kept[t].rows.size(); ++r) {
      const std::vector<std::uint8_t>& row = sampled[t].texels[r];
      if (!row.empty()) std::memcpy(kept[t].rgb.data() + kept[t].rows[r].offset, row.data(), row.size());
    }
    kept[t].Trim(0, 96);
  }

  // Half of them at the end of one slab, half at the end of another; the blocks before them go.
  TexelBlock before[3];
  store->Keep(kSlab - 65536, before[0]);
  for (size_t t = 0; t < 3; ++t) kept[t].Compact();
  store->Keep(kSlab - 65536, before[1]);
  for (size_t t = 3; t < kept.size(); ++t) kept[t].Compact();
  store->Keep(kSlab / 2, before[2]);
  store->LetGoScratch();
  store->Release(before[0]);
  store->Release(before[1]);
  // The holders move before the slabs are packed.
  std::vector<KeptTexels> moved;
  moved.reserve(kept.size());
  for (KeptTexels& k : kept) moved.push_back(std::move(k));
  kept.clear();
  const size_t held = store->HeldBytes();
  store->EndFrame();
  EXPECT_LE(store->HeldBytes(), held);
  EXPECT_EQ(Added(moved).rgb, Expected(sampled).rgb);
  // What is kept: the rows from the first lit one to the last, their lit bytes and the slack.
  for (size_t t = 0; t < moved.size(); ++t) {
    const std::vector<std::vector<std::uint8_t>>& rows = sampled[t].texels;
    auto isLit = [](const std::vector<std::uint8_t>& row) {
      return std::any_of(row.begin(), row.end(), [](std::uint8_t b) { return b != 0; });
    };
    const auto first = std::find_if(rows.begin(), rows.end(), isLit);
    const auto last = std::find_if(rows.rbegin(), rows.rend(), isLit).base();
    size_t litBytes = 0;
    for (const auto& row : rows) {
      const auto firstByte = std::find_if(row.begin(), row.end(), [](std::uint8_t b) { return b != 0; });
      const auto lastByte = std::find_if(row.rbegin(), row.rend(), [](std::uint8_t b) { return b != 0; }).base();
      if (firstByte < lastByte)
        litBytes += static_cast<size_t>((lastByte - row.begin() + 2) / 3 - (firstByte - row.begin()) / 3) * 3;
    }
    EXPECT_EQ(moved[t].KeptRowCount(), last - first) << t;
    EXPECT_EQ(moved[t].Bytes(),
              static_cast<size_t>(last - first) * sizeof(KeptRow) + litBytes + Modulation::kTexelSlack)
        << t;
  }
}

}  // namespace
}  // namespace veloria::soft
