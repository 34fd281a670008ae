#include "app/site/tbSiteExporter.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <iterator>
#include <system_error>

#include "app/shell/tbKeptBytes.h"
#include "app/site/tbInterruptedExports.h"
#include "app/site/tbSiteExportBuild.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/utilsStrings.h"

namespace {

std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool hasSound(const std::string& path) { return !path.empty() && path != "[none]"; }

// One export's writing into the new site folder it builds; what cannot be
// written is noted by its name under the site folder.
class SiteWriter {
public:
    SiteWriter(const tbSiteExportInput& input, tbSiteExportReport& report)
        : names(input.folder, input.exportName), build(names.folder(), input.askedFolder), m_report(report) {}

    // Writes `bytes` as the new file at `path`; false with the reason in `error`.
    bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
        return build.write(underFolder(path), asText(bytes), error);
    }

    // The picture as a DDS file, written from its own surfaces.
    bool writeImage(const std::string& path, const d3dx::Image& image) {
        std::vector<uint8_t> header;
        const d3dx::ImageResult result = d3dx::SaveDdsHeaderInMemory(&header, image);
        if (!result.ok()) {
            notWritten(path, result.reason);
            return false;
        }
        std::vector<std::string_view> pieces = {asText(header)};
        for (const d3dx::ImageSurface& surface : image.surfaces) pieces.push_back(asText(surface.bytes));
        std::string error;
        if (build.write(underFolder(path), pieces, error)) return true;
        notWritten(path, error);
        return false;
    }

    // A file of the user's choosing copied in.
    bool copy(const std::string& source, const std::string& target) {
        std::string error;
        if (build.copyIn(source, underFolder(target), error)) return true;
        notWritten(target, error);
        return false;
    }

    // The earlier site's file `from` kept as `target`.
    void keepEarlier(const std::string& from, const std::string& target) {
        std::string error;
        if (!build.keepEarlier(underFolder(from), underFolder(target), error))
            notWritten(target, "the earlier " + underFolder(from) + ": " + error);
    }

    // A file that could not be written: missing from the site, unless an
    // earlier export's stays in its place.
    void notWritten(const std::string& path, const std::string& reason) {
        const std::string name = underFolder(path);
        if (m_report.firstNotWritten.file.empty()) m_report.firstNotWritten = {name, reason};
        (build.holdsEarlierInstead(name) ? m_report.kept : m_report.missing).push_back(name + ": " + reason);
    }

    // Whether the site folder holds `path` once the export is in place.
    bool willHold(const std::string& path) const { return build.willHold(underFolder(path)); }
    bool earlierHasEntry(const std::string& path) const { return build.earlierHasEntry(underFolder(path)); }

    // The export fails without changing the site folder: the report gets
    // why, and, where a disk filled up over an earlier site, that it needs
    // room for a second one.
    tbSiteExportReport& failed(std::string why) {
        if (build.ranOutOfRoom() && build.replacesEarlier())
            why += "\nAn export over an earlier site needs room on its disk for a second whole site, as the "
                   "earlier one stays until the new one is complete.";
        m_report.failure = std::move(why);
        simLog("ERROR: " + m_report.failure + "\n");
        return m_report;
    }

    const tbSiteExportNames names;
    tbSiteExportBuild build;

private:
    std::string underFolder(const std::string& path) const {
        const std::string& folder = names.folder();
        const bool inside = path.compare(0, folder.size(), folder) == 0 && path.size() > folder.size();
        return inside ? path.substr(folder.size() + 1) : path;
    }

    tbSiteExportReport& m_report;
};

void writeHighSet(SiteWriter& out, const tbSiteFaces& faces, const std::function<void(float)>& progress) {
    simLog("saving high-quality image-set...\n");
    progress(10);
    for (int slot = 0; slot < kSiteExportSlots; ++slot) {
        if (tbSiteHasImage(faces[slot])) out.writeImage(out.names.high(slot), faces[slot]);
        progress(15.0f + 5.0f * slot);
    }
}

void writeMediumSet(SiteWriter& out, const tbSiteFaces& faces, std::future<tbSiteMediumFaces> fromHighSet,
                    const std::function<void(float)>& progress) {
    simLog("saving medium-quality image-set...\n");
    progress(45);
    const bool made = fromHighSet.valid();
    const tbSiteMediumFaces medium = made ? fromHighSet.get() : tbSiteMediumFaces{};
    for (int slot = 0; slot < kSiteExportSlots; ++slot) {
        if (!tbSiteHasImage(faces[slot])) continue;
        if (!made) out.writeImage(out.names.medium(slot), faces[slot]);
        else if (medium[slot].result.ok()) out.writeImage(out.names.medium(slot), medium[slot].face);
        else out.notWritten(out.names.medium(slot), medium[slot].result.reason);
        progress(60.0f + 5.0f * slot);
    }
}

void writeIcon(SiteWriter& out, std::future<std::pair<d3dx::ImageResult, d3dx::Image>> made) {
    const auto [result, icon] = made.get();
    if (result.ok()) out.writeImage(out.names.icon(), icon);
    else out.notWritten(out.names.icon(), result.reason);
}

void writeCubemap(SiteWriter& out, const d3dx::Image& cubemap) {
    // The cube map written before is kept as the backup; a link at its name
    // is not (nothing is read through one), and is told.
    if (out.earlierHasEntry(out.names.cubemap()))
        out.keepEarlier(out.names.cubemap(), out.names.cubemapBackup());
    if (!out.writeImage(out.names.cubemap(), cubemap)) simLog("ERROR: Cubemap not exported\n");
}

// A BMP file of `image`, with why it could not be made.
using BitmapFile = std::pair<d3dx::ImageResult, std::vector<uint8_t>>;

BitmapFile bitmapFile(const d3dx::Image& image) {
    BitmapFile made;
    made.first = d3dx::SaveImageToFileInMemory(&made.second, d3dx::ImageFileFormat::Bmp, image);
    return made;
}

std::vector<uint8_t> takeBitmapFile(tbSiteExportReport& report, std::future<BitmapFile> made, const char* what) {
    BitmapFile file = made.get();
    if (!file.first.ok()) report.missing.push_back(std::string(what) + ": " + file.first.reason);
    return std::move(file.second);
}

}  // namespace

tbSiteExportReport tbExportSite(const tbSiteExportInput& input, const std::function<void(float)>& progress) {
    tbSiteExportReport report;
    report.missing = input.missing;
    // No export without the stamps that tell its hidden folders from a
    // look-alike: one cut short could never be put right. The book outlives
    // the build, which forgets its stamps as it ends.
    const sys::StampBook book = tbSaveStamps();
    SiteWriter out(input, report);
    const tbSiteExportNames& names = out.names;
    simLog("[tbProject_flyingsite::exportScenery-" + input.folder + " >> ");
    progress(5);
    std::string error;
    if (!book.isOpen()) return out.failed(book.whyNotOpen());
    // The site file names the sound in a field of its own size: a longer
    // name would be cut there, and the site would name a sound it has not got.
    if (const std::string sound = utils::getFileName(input.ambientSound);
        hasSound(input.ambientSound) && sound.size() >= kSiteTvfSoundSize)
        return out.failed("The ambient sound's file name " + sound + " is longer than a flying site can name (" +
                          std::to_string(kSiteTvfSoundSize - 1) +
                          " bytes). Give the file a shorter name, choose it again and export again.");
    // The medium set and the icon are made on other threads from the start:
    // while the earlier export's files are checked against its record and
    // while the high set is written.
    const bool high = input.imageMode == 0 && tbSiteHasHighSet(input.faces);
    std::future<tbSiteMediumFaces> medium;
    if (high) medium = std::async(std::launch::async, tbSiteMediumSet, std::cref(input.faces));
    std::future<std::pair<d3dx::ImageResult, d3dx::Image>> icon;
    if (input.imageMode == 0)
        icon = std::async(std::launch::async, [&slot0 = input.faces[0]] {
            std::pair<d3dx::ImageResult, d3dx::Image> made;
            made.first = tbSiteIcon(slot0, &made.second);
            return made;
        });
    // So is the water mask's BMP (megabytes), for the site file.
    std::future<BitmapFile> waterMask;
    if (input.site.waterEnabled) waterMask = std::async(std::launch::async, bitmapFile, std::cref(input.waterMask));
    if (!out.build.findParent(error)) return out.failed(error);
    // The sites beside this one (its own included) are put right first.
    const tbExportRecovery recovered = tbRecoverSiteFolders(book, out.build.parent(), out.build.parentPath());
    if (const std::string text = tbRecoveryText(recovered); !text.empty()) report.interrupted.push_back(text);
    if (!out.build.open(book, error)) return out.failed(error);

    tbSiteTvfData site = input.site;
    site.imageMode = input.imageMode;
    site.imageNames.clear();
    if (input.imageMode == 0) {
        if (high) writeHighSet(out, input.faces, progress);
        writeMediumSet(out, input.faces, std::move(medium), progress);
        writeIcon(out, std::move(icon));
        progress(90);
        for (int slot = 0; slot < kSiteExportSlots; ++slot)
            site.imageNames.push_back(tbSiteHasImage(input.faces[slot]) ? names.tvfFaceName(slot) : kSiteNoImage);
    } else if (input.imageMode == 1) {
        // A copy that fails names the earlier export's picture it keeps.
        const std::string copy = input.sphereImage.empty() ? std::string() : names.sphereCopy(input.sphereImage);
        const bool copied = !copy.empty() && (out.copy(input.sphereImage, copy) || out.willHold(copy));
        site.imageNames.push_back(copied ? names.tvfSphereName(input.sphereImage) : kSiteNoImage);
    }
    if (tbSiteHasImage(input.cubemap)) writeCubemap(out, input.cubemap);
    // A cube map or sound that could not be written leaves the earlier
    // export's in place; with none there the site is not exported, rather
    // than naming a file it has not got.
    if (hasSound(input.ambientSound)) out.copy(input.ambientSound, names.sound(input.ambientSound));
    for (const std::string& named :
         {tbSiteHasImage(input.cubemap) ? names.cubemap() : std::string(),
          hasSound(input.ambientSound) ? names.sound(input.ambientSound) : std::string()}) {
        if (!named.empty() && !out.willHold(named))
            return out.failed("The file " + named + " that the site file names could not be written.");
    }

    progress(95);
    simLog(names.siteFile() + "...");
    site.cubemapName = names.tvfCubemapName();
    site.blackBitmap = tbSiteBlackBitmap();
    if (site.waterEnabled) site.waterMaskBitmap = takeBitmapFile(report, std::move(waterMask), "the water mask");
    site.ambientSoundName = hasSound(input.ambientSound) ? utils::getFileName(input.ambientSound) : std::string();
    const std::vector<uint8_t> file = writeSiteTvfFile(site);
    if (!out.writeBytes(names.siteFile(), file, error))
        return out.failed("The site file " + names.siteFile() + ": " + error);
    if (!out.build.putInPlace(error)) return out.failed(error);
    if (!out.build.leftBehind().empty()) report.interrupted.push_back(out.build.leftBehind());
    report.siteFileWritten = true;
    simLog("-tbProject_flyingsite::exportScenery]\n");
    progress(100);
    return report;
}

std::string tbSiteExportMessage(const tbSiteExportReport& report) {
    std::string text;
    const auto list = [&text](const char* heading, const std::vector<std::string>& lines) {
        if (lines.empty()) return;
        if (!text.empty()) text += "\n\n";
        text += heading;
        for (const std::string& line : lines) text += "\n" + line;
    };
    const auto paragraphs = [&text](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) text += (text.empty() ? "" : "\n\n") + line;
    };
    if (report.siteFileWritten) {
        list("These images and files are missing from the flying site:", report.missing);
        list("These files could not be written; the flying site keeps the ones an earlier export left:",
             report.kept);
        paragraphs(report.interrupted);
        return text;
    }
    const auto& first = report.firstNotWritten;
    const std::string firstLine = first.file + ": " + first.reason;
    if (!first.file.empty()) text = "The file " + firstLine + ".\n";
    text += report.failure + "\nThe flying site was not exported. No file was changed.";
    std::vector<std::string> others;
    for (const auto* lines : {&report.missing, &report.kept})
        std::copy_if(lines->begin(), lines->end(), std::back_inserter(others),
                     [&](const std::string& line) { return first.file.empty() || line != firstLine; });
    list("These images and files could not be written either:", others);
    paragraphs(report.interrupted);
    return text;
}
