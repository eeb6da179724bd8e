// The frame's multisampling: a turned quad's edge comes out as a ramp of coverage, not a staircase.
#include "platform/gfx/render_target.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gl_test_frame.h"

namespace kivo::testing {
namespace {

class Multisampling : public GlTestFrame {
  protected:
    void SetUp() override {}

    // A white quad turned 20 degrees on black; the grey levels along each row that crosses its left edge.
    Image TurnedQuad(int samples) {
        Open(64, 64, samples);
        painter->Clear({0, 0, 0, 1});
        Quad q = RectQuad({16, 16, 32, 32}, {0, 0, 1, 1}, {1, 1, 1, 1});
        const float turn = 20 * 3.14159265f / 180, c = std::cos(turn), s = std::sin(turn);
        for (QuadVertex& v : q) {
            const float x = v.x - 32, y = v.y - 32;
            v.x = 32 + c * x - s * y;
            v.y = 32 + s * x + c * y;
        }
        painter->DrawQuads(Pixels(), std::span(&q, 1), 0);
        return Read();
    }
};

TEST_F(Multisampling, ATurnedEdgeIsARampOfCoverage) {
    for (int samples : {1, 4}) {
        const Image image = TurnedQuad(samples);
        int partial = 0, rows = 0;
        for (int y = 24; y < 40; ++y) {
            // Along the row from the black outside into the white inside, the level never falls.
            float last = 0;
            for (int x = 0; x < 32; ++x) {
                const float level = At(image, x, y).r;
                EXPECT_GE(level + 1e-3f, last) << samples << " samples, (" << x << ", " << y << ")";
                last = level;
                partial += level > 0.1f && level < 0.9f;
            }
            ++rows;
        }
        if (samples == 1)
            EXPECT_EQ(partial, 0) << "one sample: every pixel in or out";
        else
            EXPECT_GE(partial, rows / 2) << "four samples: part-covered pixels along most rows";
        EXPECT_EQ(frame->samples(), samples);
    }
}

}  // namespace
}  // namespace kivo::testing
