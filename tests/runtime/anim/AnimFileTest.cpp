// Reading skeleton and model files: what a good file gives, the file, element and reason of each fault in a
// table of damaged files, truncated files, and loading through the engine's resources with page textures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "runtime/anim/AnimFileError.h"
#include "runtime/anim/AnimService.h"
#include "runtime/anim/AtlasPage.h"
#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/ModelData.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt::test {
namespace {

namespace fs = std::filesystem;

// Feeds skeleton and model files to the parsers and compares either the data that comes out or the
// text of the error. The fault tests share one pattern: a table row damages a new copy of a good
// file, errorOf turns the exception into text, and that text must begin with the file and the
// element and contain the reason. A second fixture adds a folder on disk and the engine's
// services, so that the same files also go through path lookup, page textures and the log. There a
// fault gives a null result and a log line, where the parsers throw.
struct Damage {
    // Goes into the trace of a failing check, since the rows share their source lines and could
    // not be told apart otherwise.
    const char* what;
    // Edits the file in place, before it is written out as text. A row should cause a single
    // fault, or the parser may report another one first.
    std::function<void(Json&)> change;
    // Compared in full, up to the colon that follows it: an element with a readable name carries
    // it in quotes after its index, one without has the index alone.
    const char* element;
    const char* reason;  // a part of the reason
};

// Turns the outcome of a load into a string that can be compared. Only AnimFileError is caught, so
// an exception of another type leaves the helper and fails the test.
std::string errorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const AnimFileError& e) {
        return e.what();
    }
    // No real message begins like this, so a file that is wrongly accepted fails the comparison
    // and shows up readably in the output.
    return "<no error>";
}

class AnimFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no engine state passes from one test to
    // the next.
    Engine engine;
};

TEST_F(AnimFileTest, AGoodSkeletonFileGivesItsBonesSlotsSkinsAndAtlas) {
    // The null argument stands where the engine's resources would go. That is enough here because
    // the good file's page names no texture; the last row of the fault table shows what happens
    // when it does.
    auto data = SkeletonData::parse(skeletonFile().dump(), "hero.skeleton.json", nullptr);
    ASSERT_EQ(data->bones().size(), 3u);
    // A parent is kept as an index into the bone list: root is 0, body 1, neck 2, so the neck's
    // parent is 1.
    EXPECT_EQ(data->bones()[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones()[2].scaleX, 1.5f);
    ASSERT_EQ(data->slots().size(), 2u);
    EXPECT_EQ(data->slots()[1].name, "head");
    // The result is the slot's index, and the cape is first in the list.
    EXPECT_EQ(data->findSlot("cape"), 0);
    ASSERT_EQ(data->skins().size(), 2u);
    // Armor holds the cape mesh alone; what it lacks is not copied in from the default skin.
    EXPECT_EQ(data->findSkin("armor")->attachmentCount(), 1u);
    ASSERT_EQ(data->pages().size(), 1u);
    const AtlasPage& page = *data->pages()[0];
    // The file gives no wrap mode and no shader, so this check and the shader check below pin the
    // defaults.
    EXPECT_EQ(page.uWrap, TextureWrap::ClampToEdge);
    ASSERT_NE(page.rendererObject(), nullptr);
    EXPECT_EQ(page.rendererObject()->shaderName(), "Sprites/Default");
    EXPECT_EQ(page.rendererObject()->texture(), nullptr) << "pictures are not part of this file";
    auto badge = data->findRegion("badge");
    ASSERT_NE(badge, nullptr);
    // The size before packing, 32, not the 20 pixels stored in the atlas.
    EXPECT_EQ(badge->originalWidth, 32);
    EXPECT_FLOAT_EQ(badge->offsetY, 2.0f);
    // Pixel x over page width: the badge starts at 110 on a page 256 wide.
    EXPECT_FLOAT_EQ(badge->u, 110.0f / 256.0f);
    // File rows count down from the top while v counts up from the bottom, hence the 1 minus. The
    // badge's lower edge is at row 48 + 10 = 58, which gives v2 = 0.546875.
    EXPECT_FLOAT_EQ(badge->v2, 1.0f - 58.0f / 128.0f);
}

TEST_F(AnimFileTest, EachFaultOfASkeletonFileNamesTheFileTheElementAndTheReason) {
    // Several rows sit right at a limit. The cape is 40 x 100 but stored turned, so it covers 100
    // across and 40 down: at y 89 it ends at row 129 of 128. The badge is packed 20 wide, so an
    // original width of 19 is one too small. In the parent row the neck is a real bone, but it
    // stands at index 2, after the body that names it.
    const std::vector<Damage> table = {
        {"wrong format", [](Json& j) { j["format"] = "quarn-model"; }, "document", "\"format\" must be \"quarn-skeleton\""},
        {"unknown top key", [](Json& j) { j["bonez"] = Json::array(); }, "document", "unknown key \"bonez\""},
        {"bones not a list", [](Json& j) { j["bones"] = 3; }, "document", "\"bones\" must be an array, not a number"},
        {"page of no size", [](Json& j) { j["atlas"]["pages"][0]["width"] = 0; }, "atlas.pages[0] \"hero.png\"",
         "\"width\" must be a whole number of at least 1"},
        {"page size not whole", [](Json& j) { j["atlas"]["pages"][0]["height"] = 127.5; },
         "atlas.pages[0] \"hero.png\"", "\"height\" must be a whole number"},
        {"unknown wrap", [](Json& j) { j["atlas"]["pages"][0]["uWrap"] = "wrap"; }, "atlas.pages[0] \"hero.png\"",
         "\"uWrap\" must be \"clampToEdge\", \"repeat\" or \"mirroredRepeat\""},
        {"region on a missing page", [](Json& j) { j["atlas"]["regions"][1]["page"] = "other.png"; },
         "atlas.regions[1] \"cape\"", "there is no page named \"other.png\""},
        {"rotated region beyond its page", [](Json& j) { j["atlas"]["regions"][1]["y"] = 89; },
         "atlas.regions[1] \"cape\"", "reaches beyond its page (256 x 128 pixels)"},
        {"original smaller than packed", [](Json& j) { j["atlas"]["regions"][3]["originalWidth"] = 19; },
         "atlas.regions[3] \"badge\"", "\"originalWidth\" must be a whole number of at least 20"},
        {"region named twice", [](Json& j) { j["atlas"]["regions"][2]["name"] = "head"; },
         "atlas.regions[2] \"head\"", "the name \"head\" is used twice"},
        {"parent listed after", [](Json& j) { j["bones"][1]["parent"] = "neck"; }, "bones[1] \"body\"",
         "the parent \"neck\" is not a bone listed before it"},
        {"bone without a name", [](Json& j) { j["bones"][0].erase("name"); }, "bones[0]", "\"name\" is missing"},
        {"scale not a number", [](Json& j) { j["bones"][2]["scaleX"] = "1.5"; }, "bones[2] \"neck\"",
         "\"scaleX\" must be a number, not a string"},
        {"slot on a missing bone", [](Json& j) { j["slots"][1]["bone"] = "tail"; }, "slots[1] \"head\"",
         "there is no bone named \"tail\""},
        {"setup attachment in no skin", [](Json& j) { j["slots"][1]["attachment"] = "hat"; }, "slots[1] \"head\"",
         "the attachment \"hat\" is in no skin for this slot"},
        {"skin for a missing slot", [](Json& j) { j["skins"][1]["attachments"]["tail"] = Json::object(); },
         "skin \"armor\", slot \"tail\"", "there is no slot of that name"},
        {"attachment of a missing region", [](Json& j) { j["skins"][0]["attachments"]["head"]["head"]["region"] = "hat"; },
         "skin \"default\", slot \"head\", attachment \"head\"", "there is no atlas region named \"hat\""},
        {"unknown attachment type", [](Json& j) { j["skins"][0]["attachments"]["head"]["head"]["type"] = "clip"; },
         "skin \"default\", slot \"head\", attachment \"head\"", "\"type\" must be \"region\" or \"mesh\", not \"clip\""},
        {"mesh key on a region", [](Json& j) { j["skins"][0]["attachments"]["head"]["head"]["uvs"] = Json::array(); },
         "skin \"default\", slot \"head\", attachment \"head\"", "unknown key \"uvs\""},
        {"triangle index past the vertices",
         [](Json& j) { j["skins"][1]["attachments"]["cape"]["cape"]["triangles"] = {0, 1, 3}; },
         "skin \"armor\", slot \"cape\", attachment \"cape\"",
         "\"triangles\" element 2 must be a vertex index from 0 to 2"},
        {"a broken triangle", [](Json& j) { j["skins"][0]["attachments"]["cape"]["cape"]["triangles"] = {0, 1, 2, 2}; },
         "skin \"default\", slot \"cape\", attachment \"cape\"", "three indices per triangle"},
        {"texture coordinates missing one",
         [](Json& j) { j["skins"][1]["attachments"]["cape"]["cape"]["uvs"] = {0, 0, 1, 0}; },
         "skin \"armor\", slot \"cape\", attachment \"cape\"", "one texture coordinate per vertex (3), not 2"},
        {"odd number of coordinates",
         [](Json& j) { j["skins"][1]["attachments"]["cape"]["cape"]["vertices"] = {0, 0, 12, 0, 6}; },
         "skin \"armor\", slot \"cape\", attachment \"cape\"", "an even count of numbers"},
        {"a mesh of two vertices",
         [](Json& j) {
             // A reference, so that the edits below reach the file itself and not a copy.
             auto& cape = j["skins"][1]["attachments"]["cape"]["cape"];
             // Four numbers are two vertices. The triangle list still names vertex 2, so the
             // expected reason also pins that the vertex count is reported ahead of the bad index.
             cape["vertices"] = {0, 0, 12, 0};
             // Cut down together with the vertices: two pairs for two vertices, so the count of
             // texture coordinates is not a second fault.
             cape["uvs"] = {0, 0, 1, 0};
         },
         "skin \"armor\", slot \"cape\", attachment \"cape\"", "at least 3 vertices"},
        {"a number too large for a float", [](Json& j) { j["bones"][1]["x"] = 1e300; }, "bones[1] \"body\"",
         "\"x\" is too large for a float"},
        {"texture path leaving the resources", [](Json& j) { j["atlas"]["pages"][0]["texture"] = "../secret.png"; },
         "atlas.pages[0] \"hero.png\"", "the texture path \"../secret.png\" is refused"},
        {"texture without resources", [](Json& j) { j["atlas"]["pages"][0]["texture"] = "hero.png"; },
         "atlas.pages[0] \"hero.png\"", "textures load through the engine's resources"},
    };
    for (const Damage& d : table) {
        SCOPED_TRACE(d.what);
        // Made anew for each row, or the damage of earlier rows would still be in the file.
        Json file = skeletonFile();
        d.change(file);
        // The name has a folder in it, and the message must repeat it as it was given.
        const std::string message =
            errorOf([&] { SkeletonData::parse(file.dump(), "chars/hero.skeleton.json", nullptr); });
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the result is 0 or npos.
        EXPECT_EQ(message.rfind(std::string("chars/hero.skeleton.json: ") + d.element + ": ", 0), 0u) << message;
        // The reason may stand anywhere after the prefix, so a row needs to quote just the telling
        // part.
        EXPECT_NE(message.find(d.reason), std::string::npos) << message;
    }
}

TEST_F(AnimFileTest, ATruncatedOrNonJsonFileFailsAtTheDocumentWithThePosition) {
    // Indented output spreads the file over many lines, so the cuts below end on different ones.
    const std::string whole = skeletonFile().dump(2);
    // The cuts leave nothing, the opening brace alone, a third of the file, and everything but the
    // closing brace. None of these is a complete JSON value.
    for (std::size_t cut : {std::size_t(0), std::size_t(1), whole.size() / 3, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::string message = errorOf([&] { SkeletonData::parse(whole.substr(0, cut), "hero.skeleton.json", nullptr); });
        // The JSON library's own position text must follow directly on the loader's words, without
        // the bracketed exception id that the library puts in front.
        EXPECT_EQ(message.rfind("hero.skeleton.json: document: not valid JSON, or cut short: parse error at line ", 0), 0u)
            << message;
    }
    // Valid JSON, so it gets past the syntax check and fails on the type of the top-level value.
    EXPECT_NE(errorOf([] { SkeletonData::parse("[1, 2]", "a.skeleton.json", nullptr); })
                  .find("a.skeleton.json: document: the file must hold a JSON object, not an array"),
              std::string::npos);
    // Here the argument is a path to read and not the text itself; a file that cannot be read is
    // reported in the same form, with the document as the element.
    EXPECT_NE(errorOf([] { SkeletonData::load("/nonexistent/hero.skeleton.json", nullptr); })
                  .find("/nonexistent/hero.skeleton.json: document: cannot read the file"),
              std::string::npos);
    const std::string model = modelFile().dump();
    EXPECT_NE(errorOf([&] { ModelData::parse(model.substr(0, model.size() / 2), "girl.model.json"); })
                  .find("girl.model.json: document: not valid JSON, or cut short"),
              std::string::npos);
}

// The order of the drawables in the file is the draw order, so the indices used here are also
// positions from back to front.
TEST_F(AnimFileTest, AGoodModelFileGivesItsDrawablesInDrawOrderAndFaultsNameTheDrawable) {
    auto model = ModelData::parse(modelFile().dump(), "girl.model.json");
    ASSERT_EQ(model->drawables().size(), 3u);
    EXPECT_EQ(model->drawables()[1].name, "Head");
    // The file lists eight plain numbers, which become four pairs, one per vertex.
    EXPECT_EQ(model->drawables()[0].uvs.size(), 4u);
    // Texture coordinates may be left out altogether; the table below shows that giving them for
    // some of the vertices is a fault.
    EXPECT_TRUE(model->drawables()[1].uvs.empty());
    EXPECT_FALSE(model->drawables()[2].visible);

    // Same form as the skeleton table. Where a drawable's name is empty or the drawable is no
    // object at all, the element is the index alone. The Body has four vertices, so four uv
    // numbers are two pairs where four are needed; the Head has three, so its valid indices are 0
    // to 2.
    const std::vector<Damage> table = {
        {"wrong format", [](Json& j) { j["format"] = "quarn-skeleton"; }, "document", "\"format\" must be \"quarn-model\""},
        {"no drawables", [](Json& j) { j.erase("drawables"); }, "document", "\"drawables\" is missing"},
        {"a drawable that is a number", [](Json& j) { j["drawables"][1] = 7; }, "drawables[1]",
         "must be an object, not a number"},
        {"empty name", [](Json& j) { j["drawables"][0]["name"] = ""; }, "drawables[0]", "\"name\" must not be empty"},
        {"name used twice", [](Json& j) { j["drawables"][2]["name"] = "Body"; }, "drawables[2] \"Body\"",
         "the name \"Body\" is used twice"},
        {"index past the vertices", [](Json& j) { j["drawables"][1]["triangles"] = {0, 1, 5}; }, "drawables[1] \"Head\"",
         "\"triangles\" element 2 must be a vertex index from 0 to 2"},
        {"negative index", [](Json& j) { j["drawables"][1]["triangles"] = {0, -1, 2}; }, "drawables[1] \"Head\"",
         "\"triangles\" element 1 must be a vertex index"},
        {"no triangles", [](Json& j) { j["drawables"][1]["triangles"] = Json::array(); }, "drawables[1] \"Head\"",
         "three indices per triangle"},
        {"uvs for some vertices", [](Json& j) { j["drawables"][0]["uvs"] = {0, 0, 1, 0}; }, "drawables[0] \"Body\"",
         "one texture coordinate per vertex (4), not 2"},
        {"a coordinate that is text", [](Json& j) { j["drawables"][1]["vertices"][3] = "1"; }, "drawables[1] \"Head\"",
         "\"vertices\" element 3 must be a number"},
        {"visible not a boolean", [](Json& j) { j["drawables"][2]["visible"] = 0; }, "drawables[2] \"Halo\"",
         "\"visible\" must be true or false"},
        {"unknown key", [](Json& j) { j["drawables"][0]["parts"] = 1; }, "drawables[0] \"Body\"", "unknown key \"parts\""},
    };
    for (const Damage& d : table) {
        SCOPED_TRACE(d.what);
        Json file = modelFile();
        d.change(file);
        const std::string message = errorOf([&] { ModelData::parse(file.dump(), "girl.model.json"); });
        EXPECT_EQ(message.rfind(std::string("girl.model.json: ") + d.element + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(d.reason), std::string::npos) << message;
    }
}

// Adds a resource root on disk to the fixture, for tests that load by path as a game would.
class AnimResourcesTest : public AnimFileTest {
protected:
    void SetUp() override {
        // The process id and the test's name keep test runs going on at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("quarn_anim_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Makes the root along with its subfolder; write() opens files but does not create
        // folders.
        fs::create_directories(root / "chars");
        engine.resources().setRoot(root.string());
        engine.service<UiService>();    // textures
        engine.service<AnimService>();  // skeleton and model files
    }
    // Runs even when an ASSERT has ended the test early, so the folder does not stay behind. The
    // engine is still alive at this point, because the fixture's members are destroyed later.
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line loads it. Binary mode keeps the bytes as they are on every platform.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }

    fs::path root;
};

TEST_F(AnimResourcesTest, SkeletonAndModelFilesLoadByPathWithTheirPageTexturesAndShaders) {
    // Sixteen by eight, although the page is declared as 256 x 128: a picture of another size is
    // accepted, and the width tells further down that this very file was loaded.
    Texture(16, 8).writePng((root / "chars/hero.png").string());
    Json file = skeletonFile();
    // Texture paths count from the resource root, not from the folder of the skeleton file.
    file["atlas"]["pages"][0]["texture"] = "chars/hero.png";
    file["atlas"]["pages"][0]["shader"] = "Sprites/Outline";
    write("chars/hero.skeleton.json", file.dump());
    write("chars/girl.model.json", modelFile().dump());

    // The path has no ending; the requested type decides that chars/hero.skeleton.json is the file
    // to read.
    auto* data = engine.resources().load<SkeletonData>("chars/hero");
    ASSERT_NE(data, nullptr);
    // The name is the last part of the path, without folder or ending.
    EXPECT_EQ(data->name(), "hero");
    const Material* m = data->pages()[0]->rendererObject();
    EXPECT_EQ(m->shaderName(), "Sprites/Outline");
    ASSERT_NE(m->texture(), nullptr);
    EXPECT_EQ(m->texture()->width(), 16);
    auto* model = engine.resources().load<ModelData>("chars/girl");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->drawables().size(), 3u);
}

TEST_F(AnimResourcesTest, ABadFileLoadsAsNothingAndTheLogNamesTheFileTheElementAndTheReason) {
    Json file = skeletonFile();
    // No such picture is written, and that one missing texture makes the whole skeleton fail to
    // load.
    file["atlas"]["pages"][0]["texture"] = "chars/missing.png";
    write("chars/hero.skeleton.json", file.dump());
    // Has to exist before the load, whose log line it is meant to catch.
    LogCapture log;
    EXPECT_EQ(engine.resources().load<SkeletonData>("chars/hero"), nullptr);
    EXPECT_TRUE(log.contains("hero.skeleton.json: atlas.pages[0] \"hero.png\": the texture \"chars/missing.png\" "
                             "could not be loaded"));
}

}  // namespace
}  // namespace quarn::rt::test
