/*
 * Measures a rendered frame by its raw pixels, with three independent functions that keep no state
 * between calls. The flat-area measure reduces the frame to blocks, marks the even ones that are
 * not sky, and flood-fills them to find the largest connected run. The other two scan pixels
 * directly, one for light pixels with dark ones near them, the other for distinct colours.
 */
#include "LookCheck.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace render_test {
namespace {

constexpr int kBlock = 16;

struct Block {
    bool flat = false;
    int r = 0, g = 0, b = 0;
};

// Blue must lead red by 12, so (120, 170, 220) is sky while an even grey such as (200, 200, 200)
// is not and can still count as flat.
bool IsSky(int r, int g, int b) { return b >= r + 12 && b >= g - 4 && b > 150; }

}  // namespace

double LargestFlatArea(const Image& image) {
    // Whole blocks only: a height of 1080 gives 67 rows, and the last 8 pixel rows are not read.
    const int bw = image.width / kBlock, bh = image.height / kBlock;
    std::vector<Block> blocks(size_t(bw) * size_t(bh));
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            long sum[3] = {0, 0, 0};
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                    const unsigned char* p = image.At(x, y);
                    for (int c = 0; c < 3; ++c) {
                        lo[c] = std::min(lo[c], int(p[c]));
                        hi[c] = std::max(hi[c], int(p[c]));
                        sum[c] += p[c];
                    }
                }
            Block& b = blocks[size_t(by * bw + bx)];
            constexpr int n = kBlock * kBlock;
            b.r = int(sum[0] / n), b.g = int(sum[1] / n), b.b = int(sum[2] / n);
            // Flat means that no channel varies by more than 6 over the block, so faint noise
            // passes but visible texture does not.
            b.flat = hi[0] - lo[0] <= 6 && hi[1] - lo[1] <= 6 && hi[2] - lo[2] <= 6 && !IsSky(b.r, b.g, b.b);
        }
    std::vector<char> seen(blocks.size(), 0);
    size_t largest = 0;
    for (size_t start = 0; start < blocks.size(); ++start) {
        if (!blocks[start].flat || seen[start]) continue;
        size_t count = 0;
        std::vector<size_t> stack{start};
        // Marked when pushed, not when popped, so a block reached from two neighbours is counted
        // once.
        seen[start] = 1;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            ++count;
            const int x = int(i % size_t(bw)), y = int(i / size_t(bw));
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= bw || ny[k] >= bh) continue;
                const size_t j = size_t(ny[k] * bw + nx[k]);
                const Block &a = blocks[i], &b = blocks[j];
                // Compared with the neighbour, not with the starting block, so a slow gradient
                // stays one run: reds of 100, 104 and 108 all join.
                if (seen[j] || !b.flat || std::abs(a.r - b.r) > 4 || std::abs(a.g - b.g) > 4 || std::abs(a.b - b.b) > 4)
                    continue;
                seen[j] = 1;
                stack.push_back(j);
            }
        }
        largest = std::max(largest, count);
    }
    // Sky blocks stay in the divisor, so the result is a share of the whole frame. An image
    // smaller than one block gives 0.
    return blocks.empty() ? 0.0 : double(largest) / double(blocks.size());
}

size_t OutlinedCaptionPixels(const Image& image, double x0, double y0, double x1, double y1, int reach) {
    auto light = [](const unsigned char* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; };
    auto dark = [](const unsigned char* p) { return p[0] + p[1] + p[2] < 150; };
    size_t n = 0;
    const int xa = int(x0 * image.width), xb = int(x1 * image.width);
    const int ya = int(y0 * image.height), yb = int(y1 * image.height);
    // Keeping `reach` pixels away from the borders keeps the four samples below inside the image.
    for (int y = std::max(ya, reach); y < std::min(yb, image.height - reach); ++y)
        for (int x = std::max(xa, reach); x < std::min(xb, image.width - reach); ++x) {
            if (!light(image.At(x, y))) continue;
            // Looks exactly `reach` pixels away in four directions, so light pixels deep inside a
            // thick stroke do not count.
            if (dark(image.At(x - reach, y)) || dark(image.At(x + reach, y)) || dark(image.At(x, y - reach)) ||
                dark(image.At(x, y + reach)))
                ++n;
        }
    return n;
}

size_t GroundColours(const Image& image) {
    std::set<unsigned> colours;
    for (int y = image.height / 2; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            // Dropping two bits merges close shades: 200 and 203 both become 50, while 204 becomes
            // 51. Six bits a channel pack into 18 without overlap, so different colours cannot
            // collide.
            colours.insert(unsigned(p[0] >> 2) << 12 | unsigned(p[1] >> 2) << 6 | unsigned(p[2] >> 2));
        }
    return colours.size();
}

}  // namespace render_test
