/*
 * These tests check the meshes that graphics build: quads and partial fills of images, texture
 * coordinates from sprites, effects that edit the vertices, and graphics with a mesh of their own.
 * A test changes a property, runs frame() to let the mesh be rebuilt, then reads mesh().
 * Rebuilding hands a VertexHelper first to the graphic and then to its effects in component order.
 * Positions are relative to the pivot at the rect's centre, so a 100 x 100 image spans -50 to 50
 * on both axes.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/MeshEffect.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/VertexHelper.h"

namespace quarn::rt::test {
namespace {

// Supplies an image to test and two measures of a mesh, its bounds and its area, so that tests
// need not depend on how a shape is cut into triangles.
class ImageTest : public UiTest {
protected:
    Image& makeImage(Vector2 size = {100, 100}) {
        UiRect& r = makeRect("image", nullptr, size);
        Image* img = r.sceneObject()->addComponent<Image>();
        return *img;
    }
    // Looks at all vertices, whether or not a triangle uses them. An empty mesh leaves the
    // starting values, with the low corner above the high one, so tests for an empty mesh check
    // the vertex count instead.
    static Rect bounds(const UiMesh& m) {
        Vector2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        for (const UiVertex& v : m.vertices) {
            lo = Vector2::min(lo, v.position.toVector2());
            hi = Vector2::max(hi, v.position.toVector2());
        }
        return Rect::minMaxRect(lo.x, lo.y, hi.x, hi.y);
    }
    // Adds half the absolute cross product of two edges for each triangle. The winding direction
    // therefore does not matter, but overlapping triangles count twice, which lets the sum reveal
    // an overlap.
    static float area(const UiMesh& m) {
        float a = 0;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vector3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                    r = m.vertices[m.indices[i + 2]].position;
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
};

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    Image& img = makeImage();
    img.setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    img.setFillAmount(-0.25f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
    img.setFillAmount(0.3f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.3f);
}

TEST_F(ImageTest, SimpleImageIsOneQuadOverTheRectInItsColour) {
    Image& img = makeImage({100, 60});
    img.setColor(Color(1, 0, 0, 0.5f));
    frame();
    const UiMesh& m = img.mesh();
    ASSERT_EQ(m.vertexCount(), 4);
    // The two triangles share the diagonal from vertex 0, bottom left, to vertex 2, top right.
    ASSERT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    expectNear(bounds(m), Rect(-50, -30, 100, 60));
    // An alpha of 0.5 is 127.5 in bytes and rounds up to 128.
    EXPECT_EQ(m.vertices[0].color, Color32(255, 0, 0, 128));
    expectNear(m.vertices[0].uv0, Vector2(0, 0));
    expectNear(m.vertices[2].uv0, Vector2(1, 1));
    // Fill settings do not matter for a simple image.
    img.setFillAmount(0.5f);
    frame();
    expectNear(bounds(img.mesh()), Rect(-50, -30, 100, 60));
}

// One fill setting with the shape it must give. Bounds alone are not enough: a radial eighth and a
// radial quarter both span {-50, -50, 50, 50}, and only the areas, 1250 and 2500, tell them apart.
struct FillCase {
    const char* what;
    FillMethod method;
    int origin;
    float amount;
    Rect expectedBounds;
    float expectedArea;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

// The origin's meaning depends on the method: 0 and 1 are left and right, or bottom and top, while
// radial fills use 0 for the bottom, 2 for the top and 3 for the left. Radial rows turn clockwise.
// Three eighths from the left fill the top left quadrant, 2500, and half of the top right one,
// 1250, which makes 3750.
const FillCase kFillCases[] = {
    {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {-50, -50, 25, 100}, 2500},
    {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {25, -50, 25, 100}, 2500},
    {"vertical from the bottom", FillMethod::Vertical, 0, 0.75f, {-50, -50, 100, 75}, 7500},
    {"vertical from the top", FillMethod::Vertical, 1, 0.1f, {-50, 40, 100, 10}, 1000},
    {"radial: an eighth from the bottom reaches the bottom-left corner", FillMethod::Radial360, 0, 0.125f,
     {-50, -50, 50, 50}, 1250},
    {"radial: a quarter from the bottom is the bottom-left quadrant", FillMethod::Radial360, 0, 0.25f,
     {-50, -50, 50, 50}, 2500},
    {"radial: half from the bottom is the left half", FillMethod::Radial360, 0, 0.5f, {-50, -50, 50, 100}, 5000},
    {"radial: half from the top is the right half", FillMethod::Radial360, 2, 0.5f, {0, -50, 50, 100}, 5000},
    {"radial: three eighths from the left", FillMethod::Radial360, 3, 0.375f, {-50, 0, 100, 50}, 3750},
    {"radial: all of it", FillMethod::Radial360, 1, 1.0f, {-50, -50, 100, 100}, 10000},
};

// WithParamInterface adds only the parameter, because ImageTest already brings the test base
// class; TestWithParam would bring in a second one.
class FilledImage : public ImageTest, public ::testing::WithParamInterface<FillCase> {};

// Runs once for each row of the table, with the clockwise setting left at its default.
TEST_P(FilledImage, MeshCoversTheFilledPart) {
    const FillCase& c = GetParam();
    SCOPED_TRACE(c.what);
    Image& img = makeImage();
    img.setImageType(ImageType::Filled);
    img.setFillMethod(c.method);
    img.setFillOrigin(c.origin);
    img.setFillAmount(c.amount);
    frame();
    expectNear(bounds(img.mesh()), c.expectedBounds);
    EXPECT_NEAR(area(img.mesh()), c.expectedArea, 0.5f);
    // Texture coordinates follow the positions over the unit square.
    for (const UiVertex& v : img.mesh().vertices) {
        // A cut edge must cut the texture as well, not squeeze it into the filled part: at x = -25
        // the coordinate is 25 / 100 = 0.25.
        EXPECT_NEAR(v.uv0.x, (v.position.x + 50) / 100, 1e-4f);
        EXPECT_NEAR(v.uv0.y, (v.position.y + 50) / 100, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilledImage, ::testing::ValuesIn(kFillCases));

TEST_F(ImageTest, RadialFillTurnsTheOtherWayWhenNotClockwise) {
    Image& img = makeImage();
    img.setImageType(ImageType::Filled);
    img.setFillMethod(FillMethod::Radial360);
    img.setFillClockwise(false);
    // Starting at the bottom and turning the other way, a quarter covers the right side instead of
    // the left.
    img.setFillAmount(0.25f);
    frame();
    expectNear(bounds(img.mesh()), Rect(0, -50, 50, 50));  // bottom-right quadrant
}

TEST_F(ImageTest, EmptyFillDrawsNothingAndFillChangesRebuildTheMesh) {
    Image& img = makeImage();
    img.setImageType(ImageType::Filled);
    img.setFillMethod(FillMethod::Horizontal);
    img.setFillAmount(0.0f);
    frame();
    EXPECT_EQ(img.mesh().vertexCount(), 0);
    // Only the difference is checked, so the rebuilds made during setup do not matter.
    std::uint64_t rebuilds = img.rebuildCount();
    img.setFillAmount(0.5f);
    frame();
    EXPECT_EQ(img.rebuildCount(), rebuilds + 1);
    expectNear(bounds(img.mesh()), Rect(-50, -50, 50, 100));
}

TEST_F(ImageTest, SpriteGivesTextureCoordinatesNativeSizeAndAspect) {
    Texture tex(64, 32);
    // The sprite takes x from 32 to 64 of a texture 64 wide and y from 0 to 16 of one 32 high,
    // hence u from 0.5 to 1 and v from 0 to 0.5.
    Sprite sprite(&tex, Rect(32, 0, 32, 16));
    Image& img = makeImage({100, 200});
    img.setSprite(&sprite);
    EXPECT_EQ(img.mainTexture(), &tex);
    frame();
    expectNear(img.mesh().vertices[0].uv0, Vector2(0.5f, 0.0f));
    expectNear(img.mesh().vertices[2].uv0, Vector2(1.0f, 0.5f));

    img.setPreserveAspect(true);
    frame();
    // A 2:1 sprite in a 100 x 200 rect: 100 x 50, centred by the pivot.
    expectNear(bounds(img.mesh()), Rect(-50, -25, 100, 50));

    // Native size is the sprite's own 32 x 16, not the texture's size, and it replaces the rect's
    // 100 x 200.
    img.setNativeSize();
    expectNear(img.uiRect()->sizeDelta(), Vector2(32, 16));
}

// Test effects: one shifts every vertex right by 1, one doubles x; the order they run in shows in the result.
class ShiftEffect : public MeshEffect {
    QUARN_OBJECT(ShiftEffect, MeshEffect)
public:
    void modifyMesh(VertexHelper& vh) override {
        UiVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            // The vertex is read into a local copy, so the change reaches the mesh only through
            // setUiVertex.
            vh.populateUiVertex(v, i);
            v.position.x += 1;
            vh.setUiVertex(v, i);
        }
    }
};

class DoubleEffect : public MeshEffect {
    QUARN_OBJECT(DoubleEffect, MeshEffect)
public:
    void modifyMesh(VertexHelper& vh) override {
        UiVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.populateUiVertex(v, i);
            v.position.x *= 2;
            vh.setUiVertex(v, i);
        }
    }
};

TEST_F(ImageTest, MeshEffectsRunInComponentOrderAfterTheGraphicFillsTheMesh) {
    Image& img = makeImage({10, 10});
    SceneObject& o = *img.sceneObject();
    auto* shift = o.addComponent<ShiftEffect>();
    o.addComponent<DoubleEffect>();
    frame();
    // The left edge at -5 is shifted first and then doubled, giving -8; the opposite order would
    // give -9.
    EXPECT_FLOAT_EQ(img.mesh().vertices[0].position.x, (-5 + 1) * 2.0f);

    shift->setEnabled(false);  // switching an effect rebuilds the mesh without it
    frame();
    // The rebuild starts from the graphic's fresh vertices: -5 * 2 = -10. Running the effect on
    // the previous result would give -16.
    EXPECT_FLOAT_EQ(img.mesh().vertices[0].position.x, -10.0f);
}

// A graphic that draws its own fan, as a chart does: one vertex per point, triangles (0, i + 1, i).
class FanGraphic : public Graphic {
    QUARN_OBJECT(FanGraphic, Graphic)
public:
    std::vector<Vector2> points;
    // Kept apart from the number of points so that a test can ask for more corners than there are
    // vertices. Both fields are plain data, so call setVerticesDirty() after changing them.
    int fanSize = 0;

protected:
    void populateMesh(VertexHelper& vh) override {
        vh.clear();
        for (Vector2 p : points) vh.addVert(Vector3(p), toColor32(color()), Vector2::zero());
        // A fan of n corners has n - 2 triangles, all sharing vertex 0. A size of 4 gives (0, 2,
        // 1) and (0, 3, 2); below 3 the loop adds none.
        for (int i = 1; i <= fanSize - 2; ++i) vh.addTriangle(0, i + 1, i);
    }
};

TEST_F(ImageTest, OwnMeshCallbackBuildsTheMeshAndMissingVerticesDrawNothing) {
    UiRect& r = makeRect("chart", nullptr);
    auto* fan = r.sceneObject()->addComponent<FanGraphic>();
    fan->points = {{0, 100}, {-100, 0}, {0, -100}, {100, 0}};
    fan->fanSize = 4;
    fan->setVerticesDirty();
    frame();
    EXPECT_EQ(fan->mesh().vertexCount(), 4);
    EXPECT_EQ(fan->mesh().indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));

    // Triangles (0, 4, 3) and (0, 5, 4) go past the last vertex, 3. The whole mesh comes out
    // empty, including the two triangles that were valid.
    fan->fanSize = 6;  // more corners than vertices: the triangles name missing vertices
    fan->setVerticesDirty();
    frame();
    EXPECT_EQ(fan->mesh().vertexCount(), 0);
    EXPECT_EQ(fan->mesh().triangleCount(), 0);
}

TEST(VertexHelperTest, QuadsAndTheTriangleStream) {
    VertexHelper vh;
    for (int q = 0; q < 2; ++q) {
        UiVertex quad[4];
        // Each x encodes the quad and the corner, so 12 means corner 2 of the second quad and the
        // order of the stream can be read from the positions.
        for (int i = 0; i < 4; ++i) quad[i].position = Vector3(float(q * 10 + i), 0, 0);
        vh.addUiVertexQuad(quad);
    }
    EXPECT_EQ(vh.currentVertCount(), 8);
    EXPECT_EQ(vh.currentIndexCount(), 12);
    std::vector<UiVertex> stream;
    vh.getUiVertexStream(stream);
    ASSERT_EQ(stream.size(), 12u);
    // The stream repeats shared corners, turning the 4 vertices of a quad into 6.
    const float expected[12] = {0, 1, 2, 2, 3, 0, 10, 11, 12, 12, 13, 10};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(stream[i].position.x, expected[i]);

    VertexHelper other;
    other.addUiVertexTriangleStream(stream);
    // Adding a stream does not merge equal vertices again: 12 go in and 12 are stored, against 8
    // in the helper they came from.
    EXPECT_EQ(other.currentVertCount(), 12);
    EXPECT_EQ(other.currentIndexCount(), 12);

    UiVertex v;
    // Valid indices are 0 to 7, so 8 is the first one refused.
    EXPECT_THROW(vh.populateUiVertex(v, 8), std::out_of_range);
    vh.clear();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.currentIndexCount(), 0);
}

TEST_F(ImageTest, GraphicOnAnInactiveObjectIsRebuiltWhenActivated) {
    Image& img = makeImage();
    frame();
    img.sceneObject()->setActive(false);
    img.uiRect()->setSizeDelta({20, 20});
    frame();
    // An inactive object keeps its old mesh even though its rect has changed; the new size must
    // not be lost, and shows after activation.
    expectNear(bounds(img.mesh()), Rect(-50, -50, 100, 100));
    img.sceneObject()->setActive(true);
    frame();
    expectNear(bounds(img.mesh()), Rect(-10, -10, 20, 20));
}

// Stands for an effect whose code fails during a rebuild.
class ThrowingEffect : public MeshEffect {
    QUARN_OBJECT(ThrowingEffect, MeshEffect)
public:
    void modifyMesh(VertexHelper&) override { throw std::runtime_error("effect broke"); }
};

TEST_F(ImageTest, FailingMeshEffectIsLoggedAndTheFrameGoesOn) {
    Image& img = makeImage();
    img.sceneObject()->addComponent<ThrowingEffect>();
    Image& other = makeImage({10, 10});
    // Capture begins before the frame, because the error is logged while the mesh is being
    // rebuilt.
    LogCapture log;
    frame();
    // The exception must stay with the image that caused it: frame() returns normally and the
    // other image still gets its quad.
    EXPECT_EQ(other.mesh().vertexCount(), 4);
    EXPECT_TRUE(log.contains("effect broke"));
}

}  // namespace
}  // namespace quarn::rt::test
