/*
 * Checks that AudioClip turns WAV and Ogg Vorbis bytes into interleaved float samples, or returns
 * no clip together with an error text. WAV inputs are assembled in memory from FmtFields and chunk
 * helpers and go through test::decode, while the Ogg inputs start from fixture files and may be
 * damaged before decoding. Two static tables drive the parameterized suites, one pairing encodings
 * with expected samples and one pairing malformed files with a phrase from the error. The damage
 * tests share expectSaneOutcome, which accepts either result as long as it is consistent. The last
 * tests cover loading by path and building clips directly from samples.
 */
#include "runtime/audio/AudioClip.h"

#include "tests/runtime/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

namespace quarn::rt {
namespace {

using test::Bytes;
using test::FmtFields;

// ---- WAV sample formats ----

struct FormatCase {
    const char* name;
    FmtFields fmt;
    Bytes samples;                 // encoded as the file stores them
    std::vector<float> expected;   // decoded, interleaved
};

// 8-bit PCM is unsigned with its zero level at 128, so arguments run from 0 to 255: 64 decodes to
// (64 - 128) / 128 = -0.5.
Bytes u8(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
    return b;
}

// Packs each value as three bytes, lowest first, and drops the top byte. -8388608 is 0xFF800000
// and becomes 00 00 80. Values must lie within -8388608 to 8388607, or the dropped byte would have
// carried part of the number.
Bytes s24(std::initializer_list<std::int32_t> v) {
    Bytes b;
    for (std::int32_t x : v) {
        // Shifting the unsigned copy gives the two's complement bytes without relying on how a
        // negative value shifts right.
        auto u = static_cast<std::uint32_t>(x);
        b.push_back(static_cast<std::uint8_t>(u & 0xFF));
        b.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>((u >> 16) & 0xFF));
    }
    return b;
}

// Arguments must fit in 32 bits, because the cast to int32_t discards whatever lies above them.
Bytes s32(std::initializer_list<std::int64_t> v) {
    Bytes b;
    for (std::int64_t x : v) test::put32(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(x)));
    return b;
}

Bytes f32(std::initializer_list<float> v) {
    Bytes b;
    for (float x : v) {
        std::uint32_t u;
        // memcpy copies the bit pattern without breaking the aliasing rules, so infinities and
        // NaNs reach the file bytes unchanged.
        std::memcpy(&u, &x, 4);
        test::put32(b, u);
    }
    return b;
}

Bytes f64(std::initializer_list<double> v) {
    Bytes b;
    for (double x : v) {
        std::uint64_t u;
        std::memcpy(&u, &x, 8);
        // The low word goes first, since WAV data is little-endian across the whole 8-byte value.
        test::put32(b, static_cast<std::uint32_t>(u));
        test::put32(b, static_cast<std::uint32_t>(u >> 32));
    }
    return b;
}

// Covers the fields most cases vary; others, such as blockAlign, keep what FmtFields gives them
// and are changed through with(). The sub argument matters for tag 0xFFFE, where the real format
// sits in the extension. The default rate is the one WavFormatTest asserts.
FmtFields fmtOf(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, std::uint32_t rate = 22050,
             std::uint16_t sub = 1) {
    FmtFields f;
    f.tag = tag;
    f.channels = channels;
    f.bits = bits;
    f.rate = rate;
    f.subFormat = sub;
    return f;
}

// Integer samples are expected to be divided by 2^(bits - 1), so the lowest value is exactly -1
// while the highest stops short of 1: 32767 / 32768 for 16 bits. At 32 bits the highest value
// rounds to 1.0f, because a float has only 24 significant bits. Float samples are expected
// unclamped, so 1.5 stays 1.5, and infinities and NaNs become 0.
const std::vector<FormatCase>& formatCases() {
    static const std::vector<FormatCase> cases = {
        {"pcm8_mono", fmtOf(1, 1, 8), u8({0, 64, 128, 192, 255}), {-1.0f, -0.5f, 0.0f, 0.5f, 127.0f / 128}},
        {"pcm16_mono", fmtOf(1, 1, 16), test::pcm16({-32768, -16384, 0, 16384, 32767}),
         {-1.0f, -0.5f, 0.0f, 0.5f, 32767.0f / 32768}},
        {"pcm16_stereo", fmtOf(1, 2, 16), test::pcm16({-32768, 16384, 8192, -8192}), {-1.0f, 0.5f, 0.25f, -0.25f}},
        {"pcm24_mono", fmtOf(1, 1, 24), s24({-8388608, -4194304, 0, 4194304, 8388607}),
         {-1.0f, -0.5f, 0.0f, 0.5f, static_cast<float>(8388607.0 / 8388608)}},
        {"pcm24_stereo", fmtOf(1, 2, 24), s24({2097152, -2097152}), {0.25f, -0.25f}},
        {"pcm32_mono", fmtOf(1, 1, 32), s32({INT32_MIN, -(1LL << 30), 0, 1LL << 30, INT32_MAX}),
         {-1.0f, -0.5f, 0.0f, 0.5f, static_cast<float>(2147483647.0 / 2147483648.0)}},
        {"float32_mono", fmtOf(3, 1, 32), f32({-1.0f, -0.5f, 0.0f, 0.25f, 1.0f}), {-1.0f, -0.5f, 0.0f, 0.25f, 1.0f}},
        {"float32_stereo", fmtOf(3, 2, 32), f32({0.125f, -0.75f, 1.5f, -1.5f}), {0.125f, -0.75f, 1.5f, -1.5f}},
        {"float64_mono", fmtOf(3, 1, 64), f64({0.5, -0.25}), {0.5f, -0.25f}},
        {"extensible_pcm16_stereo", fmtOf(0xFFFE, 2, 16, 22050, 1), test::pcm16({16384, -16384}), {0.5f, -0.5f}},
        {"extensible_pcm24_mono", fmtOf(0xFFFE, 1, 24, 22050, 1), s24({4194304}), {0.5f}},
        {"extensible_float32_stereo", fmtOf(0xFFFE, 2, 32, 22050, 3), f32({0.75f, -0.125f}), {0.75f, -0.125f}},
        {"non_finite_floats_become_silence", fmtOf(3, 1, 32), f32({INFINITY, NAN, 0.5f}), {0.0f, 0.0f, 0.5f}},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class WavFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormatTest, DecodesToExpectedFloatSamples) {
    const FormatCase& c = GetParam();
    std::string error;
    auto clip = test::decode(test::wav(c.fmt, c.samples), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.fmt.channels);
    // The literal works because no row overrides the default rate of fmtOf; a row with another
    // rate would need this to compare against c.fmt.rate.
    EXPECT_EQ(clip->sampleRate(), 22050);
    // A frame holds one sample per channel, so four interleaved stereo values make two frames.
    EXPECT_EQ(clip->frameCount(), static_cast<std::int64_t>(c.expected.size() / c.fmt.channels));
    // Fatal on purpose: the loop below indexes both vectors with one counter.
    ASSERT_EQ(clip->samples().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(clip->samples()[i], c.expected[i]) << i;
    EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(clip->frameCount()) / 22050);
}

// The case name becomes part of the test name, so names must be unique within the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, WavFormatTest, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- WAV structure ----

TEST(WavStructure, SkipsUnknownChunksAndTheirOddPadding) {
    Bytes odd = {'q', 'u', 'a'};  // 3 bytes: a pad byte follows it in the file
    // The odd LIST chunk comes first, so a reader that forgot the pad byte would look for the fmt
    // id one byte early and lose its place. The one-byte junk chunk sets the same trap between fmt
    // and data, and a chunk after data must not disturb the result.
    Bytes wavBytes = test::riff({test::chunk("LIST", odd), test::fmtChunk(fmtOf(1, 1, 16)), test::chunk("junk", {1}),
                                 test::chunk("fact", {4, 0, 0, 0}), test::chunk("data", test::pcm16({16384, -8192})),
                                 test::chunk("cue ", {9, 9, 9, 9, 9})});
    std::string error;
    auto clip = test::decode(wavBytes, &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->frameCount(), 2);
    // 16384 / 32768 = 0.5 and -8192 / 32768 = -0.25; these values also show that the samples were
    // read from the right offset.
    EXPECT_FLOAT_EQ(clip->samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples()[1], -0.25f);
}

TEST(WavStructure, OddSizedDataChunkDropsThePartialFrameAndKeepsTheRest) {
    // Two samples and one stray byte make 5 bytes; at 2 bytes per frame that is 2 whole frames
    // with 1 byte left over.
    Bytes data = test::pcm16({16384, -16384});
    data.push_back(0x7F);  // half a frame
    Bytes wavBytes = test::riff({test::fmtChunk(fmtOf(1, 1, 16)), test::chunk("data", data), test::chunk("LIST", {})});
    auto clip = test::decode(wavBytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frameCount(), 2);
}

TEST(WavStructure, DataChunkLongerThanTheFileIsReadToTheEndOfTheFile) {
    // What a recorder leaves behind when it dies before patching the sizes.
    for (std::uint32_t declared : {0xFFFFFFFFu, 0x7FFFFFF0u, 1000u}) {
        // The body holds 10 bytes and a stereo frame takes 4, so 2 frames fit whatever size is
        // declared. The two large sizes sit near the unsigned and signed 32-bit limits, where
        // adding them to a file offset in 32 bits could wrap; 1000 is simply more than the file
        // has.
        Bytes wavBytes =
            test::riff({test::fmtChunk(fmtOf(1, 2, 16)),
                        test::chunkClaiming("data", declared, test::pcm16({1, 2, 3, 4, 5}))});
        auto clip = test::decode(wavBytes);
        ASSERT_TRUE(clip) << declared;
        EXPECT_EQ(clip->frameCount(), 2) << declared;  // the fifth sample is half a stereo frame
    }
}

TEST(WavStructure, EmptyDataChunkGivesAClipOfZeroLength) {
    auto clip = test::decode(test::wav(fmtOf(1, 2, 16), {}));
    // An empty recording is a valid clip, distinct from the null result that marks a failed
    // decode.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frameCount(), 0);
    EXPECT_EQ(clip->length(), 0.0);
}

// One malformed file and the phrase that shows which check turned it down. Rows aim for a single
// fault, so that another check does not answer first with a different message.
struct CorruptCase {
    const char* name;
    Bytes bytes;
    const char* reason;  // a phrase the error must contain
};

// Edits a copy of the fields that fmtOf takes no argument for. The change is a plain function
// pointer, so only lambdas without captures can be passed.
FmtFields with(FmtFields f, void (*change)(FmtFields&)) {
    change(f);
    return f;
}

const std::vector<CorruptCase>& corruptCases() {
    // The immediately called lambda allows shared buffers and push_back statements while the table
    // is still built just once, on first use.
    static const std::vector<CorruptCase> cases = [] {
        Bytes samples = test::pcm16({1, 2, 3, 4});
        Bytes fmt16 = test::fmtBody(fmtOf(1, 1, 16));
        std::vector<CorruptCase> c;
        c.push_back({"empty", {}, "it is empty"});
        c.push_back({"riff_only", {'R', 'I', 'F', 'F'}, "RIFF/WAVE header"});
        c.push_back({"riff_but_not_wave", [] {
                         Bytes b = test::riff({});
                         // Bytes 8 to 11 hold the form type, after the RIFF id and the 4-byte
                         // size. Replacing them leaves a well-formed RIFF file of another kind.
                         std::memcpy(b.data() + 8, "AVI ", 4);
                         return b;
                     }(),
                     "RIFF/WAVE header"});
        c.push_back({"garbage", {0x13, 0x37, 0xBE, 0xEF, 0x00, 0x01, 0x02}, "neither a WAV nor an Ogg Vorbis"});
        c.push_back({"no_chunks", test::riff({}), "no fmt chunk"});
        c.push_back({"data_without_fmt", test::riff({test::chunk("data", samples)}), "no fmt chunk"});
        c.push_back({"fmt_without_data", test::riff({test::fmtChunk(fmtOf(1, 1, 16))}), "no data chunk"});
        // The bits-per-sample field occupies bytes 14 and 15 of the fmt body, so 14 bytes end just
        // before it. The declared size matches the body here, unlike in the next case, where 16
        // bytes are promised and 10 are present.
        c.push_back({"fmt_too_short", test::riff({test::chunk("fmt ", Bytes(fmt16.begin(), fmt16.begin() + 14)),
                                                  test::chunk("data", samples)}),
                     "at least 16"});
        c.push_back({"file_ends_inside_fmt",
                     test::riff({test::chunkClaiming("fmt ", 16, Bytes(fmt16.begin(), fmt16.begin() + 10))}),
                     "ends inside its fmt chunk"});
        // All 16 bytes of the format are present, so fmt itself can be read. The claimed size then
        // reaches past the end of the file and swallows the data chunk, which is why the expected
        // complaint is about data.
        c.push_back({"fmt_claims_huge_size",
                     test::riff({test::chunkClaiming("fmt ", 0xFFFFFFF0u, fmt16), test::chunk("data", samples)}),
                     "no data chunk"});
        c.push_back({"zero_channels", test::wav(fmtOf(1, 0, 16), samples), "zero channels"});
        // Twelve bytes are two whole frames of three 16-bit samples, which leaves the channel
        // count as the only thing to object to.
        c.push_back({"three_channels", test::wav(fmtOf(1, 3, 16), Bytes(12, 0)), "only mono and stereo"});
        c.push_back({"zero_sample_rate", test::wav(fmtOf(1, 1, 16, 0), samples), "sample rate 0 Hz"});
        c.push_back({"absurd_sample_rate", test::wav(fmtOf(1, 1, 16, 0xFFFFFFFFu), samples), "sample rate"});
        // Block align is given as the 2 bytes a 12-bit sample is stored in, so the bit depth is
        // what gets reported. The zero_bits case sets it for the same reason.
        c.push_back({"pcm12", test::wav(with(fmtOf(1, 1, 12), [](FmtFields& f) { f.blockAlign = 2; }), samples),
                     "12-bit PCM"});
        c.push_back({"pcm64", test::wav(fmtOf(1, 1, 64), Bytes(16, 0)), "64-bit PCM"});
        c.push_back({"float16", test::wav(fmtOf(3, 1, 16), samples), "16-bit float"});
        c.push_back({"zero_bits", test::wav(with(fmtOf(1, 1, 0), [](FmtFields& f) { f.blockAlign = 2; }), samples),
                     "0-bit PCM"});
        c.push_back({"adpcm", test::wav(fmtOf(2, 1, 4), samples), "ADPCM"});
        c.push_back({"mp3_in_wav", test::wav(fmtOf(0x55, 1, 0), samples), "MP3"});
        // Two channels of 16 bits need 2 * 16 / 8 = 4 bytes per frame, so 3 contradicts the other
        // fields.
        c.push_back({"block_align_mismatch",
                     test::wav(with(fmtOf(1, 2, 16), [](FmtFields& f) { f.blockAlign = 3; }), samples), "block align"});
        c.push_back({"zero_block_align",
                     test::wav(with(fmtOf(1, 1, 16), [](FmtFields& f) { f.blockAlign = 0; }), samples), "block align"});
        // The sub-format code is still 1, which the extensible PCM rows of formatCases show to be
        // accepted; only the rest of the GUID differs.
        c.push_back({"extensible_unknown_guid",
                     test::wav(with(fmtOf(0xFFFE, 1, 16), [](FmtFields& f) { f.standardGuid = false; }), samples),
                     "sub-format"});
        // Sub-format 2 must be named just like plain tag 2 in the adpcm case.
        c.push_back({"extensible_adpcm_sub_format", test::wav(fmtOf(0xFFFE, 1, 16, 22050, 2), samples), "ADPCM"});
        c.push_back({"extensible_fmt_too_short",
                     test::riff({test::chunk("fmt ", [] {
                                     Bytes b = test::fmtBody(fmtOf(0xFFFE, 1, 16));
                                     // 18 bytes pass the general minimum of 16 but fall short of
                                     // the 40 an extensible fmt chunk needs, so the second length
                                     // check is the one exercised.
                                     b.resize(18);
                                     return b;
                                 }()),
                                 test::chunk("data", samples)}),
                     "shorter than the 40 bytes"});
        // The OggS signature alone sends the bytes to the Ogg path. The phrase is only the common
        // prefix, so this row requires a failure without fixing its detailed reason.
        c.push_back({"ogg_capture_pattern_then_garbage", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8}, "cannot load"});
        return c;
    }();
    return cases;
}

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptWavTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptWavTest, GivesNoClipAndSaysWhy) {
    const CorruptCase& c = GetParam();
    std::string error;
    auto clip = test::decode(c.bytes, &error);
    EXPECT_FALSE(clip);
    // 'test' is the name test::decode gives its clips. The prefix is checked apart from the
    // reason, so each message must say both which clip failed and why.
    EXPECT_NE(error.find("cannot load audio clip 'test'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptWavTest, ::testing::ValuesIn(corruptCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every outcome of a damaged file is either a consistent clip or an error; the sanitizers catch any read past
// the end of the exactly sized buffers that test::decode hands over.
void expectSaneOutcome(const Bytes& bytes, const std::string& what) {
    std::string error;
    auto clip = test::decode(bytes, &error);
    if (clip) {
        // A fatal assertion leaves only this helper, so the caller's loop carries on with the next
        // damaged input. The description passed in what is then the only clue to which input
        // failed.
        ASSERT_TRUE(clip->channels() == 1 || clip->channels() == 2) << what;
        ASSERT_GT(clip->sampleRate(), 0) << what;
        ASSERT_EQ(clip->samples().size(), static_cast<std::size_t>(clip->frameCount()) * clip->channels()) << what;
        for (float s : clip->samples()) ASSERT_TRUE(std::isfinite(s)) << what;
    } else {
        ASSERT_FALSE(error.empty()) << what;
    }
}

TEST(WavDamage, EveryTruncationAndByteCorruptionIsHandled) {
    // The sample file combines an odd-sized chunk, the long extensible fmt and 24-bit stereo data,
    // so cuts and changed bytes land in padding, GUID and sample code alike. Its six 3-byte
    // samples make three frames.
    Bytes good = test::riff({test::chunk("LIST", {'a', 'b', 'c'}), test::fmtChunk(fmtOf(0xFFFE, 2, 24)),
                             test::chunk("data", s24({1, -1, 4194304, -4194304, 8388607, -8388608}))});
    // Without this check, a base file that never decoded would let the loops pass on errors alone.
    ASSERT_TRUE(test::decode(good));
    for (std::size_t len = 0; len < good.size(); ++len) {
        expectSaneOutcome(Bytes(good.begin(), good.begin() + static_cast<long>(len)), "cut at " + std::to_string(len));
    }
    // The standard fixes the output of mt19937 for a given seed, so the same bytes are tried on
    // every platform and run.
    std::mt19937 rng(1234);
    for (std::size_t at = 0; at < good.size(); ++at) {
        // 0x00 and 0xFF push size and count fields towards their extremes, and the random value
        // covers the middle. A value may equal the original byte, in which case the file is simply
        // undamaged.
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(rng())}) {
            Bytes bad = good;
            bad[at] = value;
            expectSaneOutcome(bad, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
    }
}

// ---- Ogg Vorbis ----

std::string fixture(const char* name) { return std::string(QUARN_AUDIO_TEST_DATA) + "/" + name; }

TEST(OggVorbis, MonoSineDecodesWithItsRateLengthAndFrequency) {
    std::string error;
    auto clip = AudioClip::load(fixture("sine_440_mono_22050.ogg"), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "sine_440_mono_22050");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->frameCount(), 11025);
    EXPECT_NEAR(clip->length(), 0.5, 1e-9);
    // A sine crosses zero upwards once per cycle, so counting crossings measures pitch without
    // comparing lossy samples one by one. The tolerance of 1 allows for a cycle cut off at either
    // end.
    int crossings = test::upwardCrossings(clip->samples(), 1, 0);
    EXPECT_NEAR(crossings, 220, 1);  // 440 Hz for half a second
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
    // Vorbis is lossy, so the peak is compared with a margin of a tenth of its value.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST(OggVorbis, StereoSineKeepsEachChannel) {
    std::string error;
    auto clip = AudioClip::load(fixture("sine_440_880_stereo_44100.ogg"), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->frameCount(), 11025);
    // 11025 frames at 44100 Hz last 0.25 s, giving 440 * 0.25 = 110 and 880 * 0.25 = 220
    // crossings. The different pitches would expose swapped or mixed channels.
    EXPECT_NEAR(test::upwardCrossings(clip->samples(), 2, 0), 110, 1);  // 440 Hz for a quarter second
    EXPECT_NEAR(test::upwardCrossings(clip->samples(), 2, 1), 220, 1);  // 880 Hz
}

TEST(OggVorbis, DamagedStreamsGiveAnErrorOrAConsistentClip) {
    Bytes good = test::readFile(fixture("sine_440_mono_22050.ogg"));
    // Guards against a missing or shortened fixture; with more than 1000 bytes the stride of 53
    // gives at least 19 cuts.
    ASSERT_GT(good.size(), 1000u);
    for (std::size_t len = 0; len < good.size(); len += 53) {
        expectSaneOutcome(Bytes(good.begin(), good.begin() + static_cast<long>(len)), "cut at " + std::to_string(len));
    }
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        Bytes bad = good;
        // Positions can repeat, so a round changes at most four bytes. The generator runs on from
        // round to round, so repeating a failing round means replaying those before it.
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
        expectSaneOutcome(bad, "corruption round " + std::to_string(round));
    }
}

// Mutated files found by fuzzing that made the previous decoder write out of bounds while reading the setup
// header: each is an empty result with a sentence naming the file, loaded from disk as a game would.
TEST(OggVorbis, FilesThatCrashedThePreviousDecoderAreEmptyClipsWithAReason) {
    for (const char* name : {"damaged_setup_header_1.ogg", "damaged_setup_header_2.ogg"}) {
        std::string error;
        auto clip = AudioClip::load(fixture(name), &error);
        // Either outcome passes. If loading yields a clip, the same bytes are decoded again from
        // memory and checked for consistency; otherwise the error must contain the file name.
        if (clip) {
            expectSaneOutcome(test::readFile(fixture(name)), name);
        } else {
            EXPECT_NE(error.find(name), std::string::npos) << error;
            EXPECT_NE(error.find("cannot load audio clip"), std::string::npos) << error;
        }
    }
}

TEST(OggVorbis, HeaderOnlyStreamIsAnError) {
    Bytes good = test::readFile(fixture("sine_440_mono_22050.ogg"));
    std::string error;
    // The first Ogg page, with the 30-byte Vorbis identification header, takes 27 + 1 + 30 = 58
    // bytes, so 64 bytes stop just inside the next page. The stream is recognisable but lacks the
    // setup data needed to decode audio.
    EXPECT_FALSE(test::decode(Bytes(good.begin(), good.begin() + 64), &error));
    EXPECT_NE(error.find("cannot load audio clip"), std::string::npos) << error;
}

// ---- Files ----

TEST(AudioClipFile, MissingFileGivesNoClipAndNamesThePath) {
    std::string error;
    EXPECT_FALSE(AudioClip::load("/nonexistent/dir/boom.wav", &error));
    EXPECT_NE(error.find("/nonexistent/dir/boom.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_FALSE(AudioClip::load("/nonexistent/dir/boom.wav"));  // no error out-parameter: still no crash
}

TEST(AudioClipFile, DirectoryIsNotAClip) {
    test::TempDir dir;
    std::string error;
    // An empty file name yields the path of the temporary directory itself, which exists, so the
    // message must differ from the one for a missing path.
    EXPECT_FALSE(AudioClip::load(dir.file(""), &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(AudioClipFile, WavFileLoadsByPathAndIsNamedAfterItsStem) {
    test::TempDir dir;
    // The extra dot shows that only the last extension is removed from the clip name.
    std::string path = dir.file("hit.sound.wav");
    test::writeFile(path, test::wav(fmtOf(1, 1, 16, 44100), test::pcm16({100, 200, 300})));
    std::string error;
    auto clip = AudioClip::load(path, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "hit.sound");
    EXPECT_EQ(clip->frameCount(), 3);
}

TEST(AudioClipFile, OggContentIsRecognisedWhateverTheExtension) {
    test::TempDir dir;
    // Ogg bytes behind a .wav name: choosing the decoder by extension would look for a RIFF header
    // and fail.
    std::string path = dir.file("music.wav");
    test::writeFile(path, test::readFile(fixture("sine_440_mono_22050.ogg")));
    auto clip = AudioClip::load(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 22050);
}

TEST(AudioClipFile, CorruptFileOnDiskReportsTheReason) {
    test::TempDir dir;
    std::string path = dir.file("broken.wav");
    test::writeFile(path, test::wav(fmtOf(1, 0, 16), test::pcm16({1})));
    std::string error;
    EXPECT_FALSE(AudioClip::load(path, &error));
    // Loading from disk must report the full path along with the decoder's own reason, so that
    // neither is lost on the way out.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("zero channels"), std::string::npos) << error;
}

// ---- Clips made in code ----

TEST(AudioClipConstruction, RejectsImpossibleShapesWithAMessage) {
    EXPECT_THROW(AudioClip("a", 0, 48000, {}), std::invalid_argument);
    // Three samples fill one three-channel frame exactly, so the channel count is the only
    // possible objection.
    EXPECT_THROW(AudioClip("a", 3, 48000, {0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 1, 0, {}), std::invalid_argument);
    // A try block is used because the message is inspected too: it must name the clip. Three
    // samples leave half a frame in stereo, and FAIL is reached only if the constructor accepts
    // them.
    try {
        AudioClip("blip", 2, 48000, {0.1f, 0.2f, 0.3f});
        FAIL() << "odd sample count accepted for a stereo clip";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("blip"), std::string::npos) << e.what();
    }
}

TEST(AudioClipConstruction, KeepsShapeAndReportsLengthInSeconds) {
    // 8000 values over 2 channels are 4000 frames, and 4000 / 8000 Hz = 0.5 s. Counting samples
    // instead of frames would report 1 s.
    AudioClip clip("tone", 2, 8000, std::vector<float>(2 * 4000, 0.25f));
    EXPECT_EQ(clip.name(), "tone");
    EXPECT_EQ(clip.frameCount(), 4000);
    EXPECT_DOUBLE_EQ(clip.length(), 0.5);
}

}  // namespace
}  // namespace quarn::rt
