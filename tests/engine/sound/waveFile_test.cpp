// The wave readers and the writer: round trips, the table of malformed
// files both readers refuse, the program's own wave resources, and the
// loader's ids.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/simApplication.h"
#include "engine/sound/CWaveFile.h"
#include "engine/sound/CWaves.h"
#include "engine/sound/simSound_null.h"
#include "tests/engine/sound/testWaves.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/tempFolder.h"
#include "tests/support/wholeFile.h"

using namespace soundtest;

namespace {

// Sizes the buffer from getSize and reads it in one call, expecting kOk and the whole data part.
// The bytes are returned even when those expectations fail, so the caller's comparison still shows
// what differs.
std::vector<uint8_t> readAll(CWaveFile& file) {
    std::vector<uint8_t> out(file.getSize());
    uint32_t read = 0;
    EXPECT_EQ(file.read(out.data(), static_cast<uint32_t>(out.size()), &read), wave::kOk);
    EXPECT_EQ(read, out.size());
    return out;
}

using testsupport::fileBytes;

// An extensible-format "fmt " body: 16 bytes, extra size, then the extra part.
std::vector<uint8_t> extensibleFormat(uint16_t extraSize, uint8_t subFormatFirstByte) {
    // The base 16-byte body is followed by the extra size, 16 valid bits, channel mask 4 and a
    // 16-byte subformat. extraSize is written as given, even though 22 extra bytes always follow,
    // so a caller can declare a size that disagrees with them.
    Format f;
    f.tag = wave::kTagExtensible;
    std::vector<uint8_t> body = formatBytes(f);
    put16(body, extraSize);
    put16(body, 16);  // valid bits
    put32(body, 4);   // channel mask
    const uint8_t pcm[16] = {0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    body.insert(body.end(), pcm, pcm + 16);
    // Offset 24 is 16 base bytes, plus 2 for the extra size, 2 for the valid bits and 4 for the
    // mask, so this replaces the subformat's first byte. The loader test accepts 0x01 here and
    // refuses 0x03.
    body[24] = subFormatFirstByte;
    return body;
}

}  // namespace

TEST(WaveFile, WrittenFilesReadBackWithTheirFormatAndAudio) {
    testsupport::TempFolder folder;
    struct Case {
        Format format;
        uint32_t frames;
    };
    // Mono 16-bit, stereo 8-bit, then mono 8-bit with 3 frames, which gives only 3 bytes of audio,
    // an odd size.
    for (const Case& c : {Case{{1, 1, 44100, 16}, 441}, Case{{1, 2, 22050, 8}, 101}, Case{{1, 1, 8000, 8}, 3}}) {
        // Every case reuses the same path, so each write replaces the previous case's file.
        const std::string path = folder.file("round.wav");
        const std::vector<uint8_t> audio = tone(c.format, c.frames, 440.0);
        const wave::WaveFormat format = waveFormat(c.format);
        CWaveFile writer;
        ASSERT_EQ(writer.open(path.c_str(), &format, CWaveFile::kWrite), wave::kOk);
        uint32_t written = 0;
        ASSERT_EQ(writer.write(audio.data(), static_cast<uint32_t>(audio.size()), &written), wave::kOk);
        ASSERT_EQ(writer.close(), wave::kOk);
        // PCM needs no "fact" chunk and gets none; the file is exactly what a
        // reader independent of ours expects.
        EXPECT_EQ(fileBytes(path), pcmFile(c.format, audio));

        // With no format passed, the reader must take channels, rate and bits from the file's own
        // "fmt " chunk.
        CWaveFile reader;
        ASSERT_EQ(reader.open(path.c_str(), nullptr, CWaveFile::kRead), wave::kOk);
        ASSERT_NE(reader.format(), nullptr);
        EXPECT_EQ(reader.format()->channels, c.format.channels);
        EXPECT_EQ(reader.format()->samplesPerSec, c.format.rate);
        EXPECT_EQ(reader.format()->bitsPerSample, c.format.bits);
        EXPECT_EQ(readAll(reader), audio);
    }
}

TEST(WaveFile, OtherFormatsKeepTheirExtraBytesAndGetTheRealSampleCount) {
    testsupport::TempFolder folder;
    // Tag 3 at 2 channels of 32 bits makes an 8-byte frame, so the 80 bytes below are 10 frames.
    wave::WaveFormat format = waveFormat({3, 2, 48000, 32});  // IEEE float
    format.extra = {0xAB, 0xCD};
    const std::vector<uint8_t> audio(10 * 8, 0x11);  // 10 frames
    CWaveFile writer;
    ASSERT_EQ(writer.open(folder.file("float.wav").c_str(), &format, CWaveFile::kWrite), wave::kOk);
    uint32_t written = 0;
    // Only close's result is checked here; a failed write would show up in the byte checks that
    // follow.
    writer.write(audio.data(), static_cast<uint32_t>(audio.size()), &written);
    ASSERT_EQ(writer.close(), wave::kOk);
    const std::vector<uint8_t> bytes = fileBytes(folder.file("float.wav"));
    // RIFF(12) + "fmt "(8 + 20) then "fact" holding 10 frames.
    ASSERT_GE(bytes.size(), 52u);
    // The "fmt " body is 16 bytes plus 2 for the extra size plus the 2 extra bytes, 20 in all. The
    // chunk therefore ends at 12 + 8 + 20 = 40, where "fact" begins. Its 4-byte size follows, and
    // the little-endian frame count starts at 48.
    EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 44), "fact");
    EXPECT_EQ(bytes[48], 10);

    CWaveFile reader;
    ASSERT_EQ(reader.open(folder.file("float.wav").c_str(), nullptr, CWaveFile::kRead), wave::kOk);
    EXPECT_EQ(reader.format()->extra, format.extra);
    EXPECT_EQ(readAll(reader), audio);
    // The loader takes PCM only.
    CWaves waves;
    CWaves::WaveId id = 0;
    // A file CWaveFile reads back without trouble is still kBadWave to the loader, because its tag
    // is not PCM.
    EXPECT_EQ(waves.loadWaveFile(folder.file("float.wav").c_str(), &id), CWaves::kBadWave);
}

TEST(WaveFile, FailedWriteKeepsTheOldFile) {
    testsupport::TempFolder folder;
    const std::string path = folder.file("keep.wav");
    writeFile(path, {1, 2, 3});
    // open still succeeds; the blocked temporary file only surfaces as kFail at close, and the old
    // three bytes must be left untouched.
    std::filesystem::create_directory(path + ".tmp");  // the temporary file cannot be made
    const wave::WaveFormat format = waveFormat({});
    CWaveFile writer;
    ASSERT_EQ(writer.open(path.c_str(), &format, CWaveFile::kWrite), wave::kOk);
    EXPECT_EQ(writer.close(), wave::kFail);
    EXPECT_EQ(fileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(WaveFile, ReadsStopAtTheEndOfTheDataAndNeedAnOpenFile) {
    const Format f{1, 1, 8000, 8};
    const std::vector<uint8_t> audio = tone(f, 5, 100.0);
    const std::vector<uint8_t> file = pcmFile(f, audio);
    CWaveFile reader;
    uint8_t buffer[16] = {};
    uint32_t read = 99;
    // Before any open, read and resetFile report kNotInitialised rather than kFail.
    EXPECT_EQ(reader.read(buffer, 4, &read), wave::kNotInitialised);
    EXPECT_EQ(reader.resetFile(), wave::kNotInitialised);
    EXPECT_EQ(reader.open(nullptr, nullptr, CWaveFile::kRead), wave::kInvalidArgument);
    ASSERT_EQ(reader.openMemory(file.data(), file.size()), wave::kOk);
    EXPECT_EQ(reader.read(nullptr, 4, &read), wave::kInvalidArgument);
    // The data part holds 5 bytes: a 3-byte read gets 3, a 16-byte read gets the remaining 2, and
    // buffer[1] is then the last byte, audio[4].
    EXPECT_EQ(reader.read(buffer, 3, &read), wave::kOk);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(reader.read(buffer, 16, &read), wave::kOk);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(buffer[1], audio[4]);
    // At the end of the data a read returns kOk with 0 bytes; running out is not an error.
    EXPECT_EQ(reader.read(buffer, 16, &read), wave::kOk);
    EXPECT_EQ(read, 0u);
    // resetFile rewinds to the start of the data, so all 5 bytes come back again.
    EXPECT_EQ(reader.resetFile(), wave::kOk);
    EXPECT_EQ(reader.read(buffer, 16, &read), wave::kOk);
    EXPECT_EQ(read, 5u);
}

TEST(WaveFile, MalformedFilesAreRefusedByBothReaders) {
    const Format pcm;
    const std::vector<uint8_t> fmt = chunk("fmt ", formatBytes(pcm));
    const std::vector<uint8_t> data = chunk("data", {1, 2, 3, 4});
    auto withFormat = [&](Format f) { return riff(concat(chunk("fmt ", formatBytes(f)), data)); };
    // riff() is built over "fmt " alone; the data header is appended afterwards and declares
    // 0xFFFFFFF0 bytes, with only 16 bytes behind it.
    std::vector<uint8_t> hugeData = riff(fmt);
    putTag(hugeData, "data");
    put32(hugeData, 0xFFFFFFF0u);  // 4 GiB declared, nothing there
    hugeData.insert(hugeData.end(), 16, 0);
    // The data chunk declares 100 bytes, but its last 10 are cut away.
    std::vector<uint8_t> shortData = riff(concat(fmt, chunk("data", std::vector<uint8_t>(100, 7))));
    shortData.resize(shortData.size() - 10);
    // Cutting 4 bytes leaves the declared "fmt " body running past the end of the buffer.
    std::vector<uint8_t> shortFormat = riff(fmt);
    shortFormat.resize(shortFormat.size() - 4);
    Format zeroRate = pcm;
    zeroRate.rate = 0;
    Format zeroChannels = pcm;
    zeroChannels.channels = 0;
    Format adpcm = pcm;
    adpcm.tag = 0x0002;
    std::vector<uint8_t> adpcmBody = formatBytes(adpcm);
    // An extra size of 40 is declared, but the chunk ends straight after it.
    put16(adpcmBody, 40);  // extra bytes that are not there
    // Stereo 16-bit PCM frames are 4 bytes; these claim 2 (and 6).
    std::vector<uint8_t> halfBlock = formatBytes(Format{1, 2, 44100, 16});
    // Offset 12 of the "fmt " body is the block size, after tag 2, channels 2, rate 4 and byte
    // rate 4.
    halfBlock[12] = 2;
    std::vector<uint8_t> extensibleBlock = extensibleFormat(22, 0x01);
    extensibleBlock[12] = 6;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", concat({'R', 'I', 'F', 'X', 4, 0, 0, 0}, concat({'W', 'A', 'V', 'E'}, fmt))},
        {"form other than WAVE", riff(concat(fmt, data), "AVI ")},
        {"no fmt chunk", riff(data)},
        {"fmt shorter than 16", riff(concat(chunk("fmt ", std::vector<uint8_t>(14, 1)), data))},
        {"fmt past the end", shortFormat},
        {"no data chunk", riff(fmt)},
        {"data of 4 GiB declared", hugeData},
        {"data cut short", shortData},
        {"rate 0", withFormat(zeroRate)},
        {"no channels", withFormat(zeroChannels)},
        {"extra bytes past the chunk", riff(concat(chunk("fmt ", adpcmBody), data))},
        {"PCM block size other than its frame", riff(concat(chunk("fmt ", halfBlock), data))},
        {"extensible PCM block size other than its frame", riff(concat(chunk("fmt ", extensibleBlock), data))},
    };
    // Both readers must agree on every case: CWaveFile fails and keeps no format, and the loader
    // answers kBadWave.
    for (const Case& c : cases) {
        CWaveFile file;
        EXPECT_EQ(file.openMemory(c.bytes.data(), c.bytes.size()), wave::kFail) << c.name;
        EXPECT_EQ(file.format(), nullptr) << c.name;
        CWaves waves;
        CWaves::WaveId id = 0;
        EXPECT_EQ(waves.loadWaveMemory(c.bytes.data(), c.bytes.size(), &id), CWaves::kBadWave) << c.name;
    }
}

TEST(WaveFile, ANameThatOpensNoFileOpensTheProgramsOwnWaveResource) {
    testsupport::HeadlessEngine engine;
    testsupport::TempFolder program;
    // The program lives in <temp>/bin, so its resources are <temp>/bin/resources.
    simApplication::setProcessCommandLine(program.path() + "/bin/tolvaneBuilder");
    engine.app().parseCommandLine();
    simSound_null sound(nullptr);  // tells the readers where the resources are
    const std::string resources = program.path() + "/bin/resources/";
    std::filesystem::create_directories(resources + "WAVE");
    std::filesystem::create_directories(resources + "WAV");
    writeFile(resources + "WAVE/chime", pcmFile(Format{1, 1, 22050, 16}, tone(Format{1, 1, 22050, 16}, 8, 440.0)));
    writeFile(resources + "WAV/bell", pcmFile(Format{1, 2, 11025, 8}, tone(Format{1, 2, 11025, 8}, 8, 440.0)));
    // "both" is mono under WAVE and stereo under WAV, so the channel count read back shows which
    // folder is searched first.
    writeFile(resources + "WAVE/both", pcmFile(Format{1, 1, 8000, 8}, tone(Format{1, 1, 8000, 8}, 8, 440.0)));
    writeFile(resources + "WAV/both", pcmFile(Format{1, 2, 8000, 8}, tone(Format{1, 2, 8000, 8}, 8, 440.0)));
    struct Case {
        std::string name;
        uint32_t rate;  // 0: refused
        uint16_t channels;
    };
    const Case cases[] = {
        {"chime", 22050, 1},
        {"bell", 11025, 2},
        {"both", 8000, 1},  // "WAVE" before "WAV"
        {"missing", 0, 0},
        {"../resources/WAVE/chime", 0, 0},  // a path names no resource
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        CWaveFile file;
        // A case with rate 0 must fail to open; any other must open and match its rate and
        // channels.
        EXPECT_EQ(file.open(c.name.c_str(), nullptr, CWaveFile::kRead), c.rate ? wave::kOk : wave::kFail) << c.name;
        if (!c.rate) continue;
        ASSERT_NE(file.format(), nullptr) << c.name;
        EXPECT_EQ(file.format()->samplesPerSec, c.rate) << c.name;
        EXPECT_EQ(file.format()->channels, c.channels) << c.name;
        // The data size is 8 frames × channels × bytes a sample: chime gives 8 × 1 × 2 = 16 and
        // bell 8 × 2 × 1 = 16.
        EXPECT_EQ(file.getSize(), 8u * c.channels * file.format()->bitsPerSample / 8u) << c.name;
    }
}

TEST(WaveFile, LoaderTakesPcmAndExtensiblePcmOnly) {
    const std::vector<uint8_t> data = chunk("data", {1, 2, 3, 4});
    Format tag92;
    tag92.tag = 0x92;
    std::vector<uint8_t> tag92Body = formatBytes(tag92);
    // An extra size of 0 makes this a well-formed chunk, so the only thing the loader can refuse
    // is the tag.
    put16(tag92Body, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> format;
        CWaves::Result result;
    };
    const Case cases[] = {
        {"PCM", formatBytes(Format{}), CWaves::kOk},
        {"extensible PCM", extensibleFormat(22, 0x01), CWaves::kOk},
        {"extensible, other subformat", extensibleFormat(22, 0x03), CWaves::kBadWave},
        {"extensible, extra size 20", extensibleFormat(20, 0x01), CWaves::kBadWave},
        {"tag 0x92", tag92Body, CWaves::kBadWave},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = riff(concat(chunk("fmt ", c.format), data));
        CWaves waves;
        CWaves::WaveId id = 0;
        EXPECT_EQ(waves.loadWaveMemory(file.data(), file.size(), &id), c.result) << c.name;
        // An id becomes valid only on kOk; after a refusal, isWaveId must report the id unknown.
        EXPECT_EQ(waves.isWaveId(id), c.result == CWaves::kOk) << c.name;
    }
}

TEST(WaveFile, LoaderIdsFindTheirWaveUntilDeleted) {
    testsupport::TempFolder folder;
    const Format f{1, 2, 22050, 16};
    const std::vector<uint8_t> audio = tone(f, 30, 440.0);
    writeFile(folder.file("a.wav"), pcmFile(f, audio));
    CWaves waves;
    CWaves::WaveId first = 0, second = 0;
    // A missing file gives kCannotOpen, while a null name or a null id out-pointer gives
    // kInvalidParameter.
    EXPECT_EQ(waves.loadWaveFile(folder.file("missing.wav").c_str(), &first), CWaves::kCannotOpen);
    EXPECT_EQ(waves.loadWaveFile(nullptr, &first), CWaves::kInvalidParameter);
    EXPECT_EQ(waves.loadWaveFile(folder.file("a.wav").c_str(), nullptr), CWaves::kInvalidParameter);
    ASSERT_EQ(waves.loadWaveFile(folder.file("a.wav").c_str(), &first), CWaves::kOk);
    // Loading the same file twice yields two separate ids, each of which can be deleted on its
    // own.
    ASSERT_EQ(waves.loadWaveFile(folder.file("a.wav").c_str(), &second), CWaves::kOk);
    EXPECT_NE(first, second);

    wave::WaveFormat header;
    ASSERT_EQ(waves.getWaveFormatExHeader(first, &header), CWaves::kOk);
    EXPECT_EQ(header.channels, 2);
    EXPECT_EQ(header.samplesPerSec, 22050u);
    // 2 channels × 16 bits / 8 = 4 bytes a frame, so the 30 frames are 120 bytes of data.
    EXPECT_EQ(header.blockAlign, 4);
    uint32_t size = 0;
    const uint8_t* bytes = nullptr;
    ASSERT_EQ(waves.getWaveSize(first, &size), CWaves::kOk);
    ASSERT_EQ(waves.getWaveData(first, &bytes), CWaves::kOk);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), audio);
    EXPECT_EQ(waves.getWaveSize(first, nullptr), CWaves::kInvalidParameter);

    // Deleting id 0 returns kOk, while deleting an id that is already gone returns kUnknownId.
    EXPECT_EQ(waves.deleteWaveFile(0), CWaves::kOk);
    EXPECT_EQ(waves.deleteWaveFile(first), CWaves::kOk);
    EXPECT_EQ(waves.deleteWaveFile(first), CWaves::kUnknownId);
    EXPECT_FALSE(waves.isWaveId(first));
    EXPECT_EQ(waves.getWaveData(first, &bytes), CWaves::kUnknownId);
    // Deleting the first id leaves the second load of the same file intact.
    EXPECT_TRUE(waves.isWaveId(second));
}

TEST(WaveFile, APathThatNamesNoRegularFileIsRefusedByBothReaders) {
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder.file("looks like.wav"));
    writeFile(folder.file("real.wav"), pcmFile(Format{}, tone(Format{}, 8, 440.0)));
    // The temporary folder itself, a folder with a wave-like name, and /dev/null are all refused:
    // kFail from CWaveFile and kCannotOpen from the loader.
    for (const std::string& path : {folder.path(), folder.file("looks like.wav"), std::string("/dev/null")}) {
        CWaveFile file;
        EXPECT_EQ(file.open(path.c_str(), nullptr, CWaveFile::kRead), wave::kFail) << path;
        CWaves waves;
        CWaves::WaveId id = 0;
        EXPECT_EQ(waves.loadWaveFile(path.c_str(), &id), CWaves::kCannotOpen) << path;
    }
    CWaveFile file;  // a file beside them still reads
    EXPECT_EQ(file.open(folder.file("real.wav").c_str(), nullptr, CWaveFile::kRead), wave::kOk);
}
