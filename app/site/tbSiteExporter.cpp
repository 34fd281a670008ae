#include "app/site/tbSiteExporter.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "app/shell/tbAtomicSave.h"
#include "app/site/tbInterruptedExports.h"
#include "app/site/tbStagedFiles.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/utilsStrings.h"
#include "platform/sys/files.h"

namespace {

bool hasSound(const std::string& path) { return !path.empty() && path != "[none]"; }

// One export's writing: every file is staged through the atomic save and
// put in place with the rest only when the site file is staged too; what
// cannot be written is noted by its name under the site folder.
class SiteWriter {
public:
    SiteWriter(const tbSiteExportInput& input, tbSiteExportReport& report)
        : names(input.folder, input.exportName), files(names.folder()), m_report(report) {}

    // Stages `bytes` as the new file at `path`; false with the reason in `error`.
    bool stageBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return files.stage(
            path, [&](const std::string& staged, std::string* e) { return tbSaveFileAtomically(staged, text, e); },
            error);
    }

    bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::string error;
        if (stageBytes(path, bytes, &error)) return true;
        notWritten(path, error);
        return false;
    }

    bool writeImage(const std::string& path, const d3dx::Image& image) {
        std::vector<uint8_t> file;
        const d3dx::ImageResult result = d3dx::SaveImageToFileInMemory(&file, d3dx::ImageFileFormat::Dds, image);
        if (!result.ok()) {
            notWritten(path, result.reason);
            return false;
        }
        return write(path, file);
    }

    bool copy(const std::string& source, const std::string& target) {
        // A sound or picture chosen from the site folder itself is already in
        // place; copying it over itself would empty it.
        std::error_code same;
        if (std::filesystem::equivalent(source, target, same)) return true;
        std::string error;
        if (files.stage(
                target, [&](const std::string& staged, std::string* e) { return tbCopyFileAtomically(source, staged, e); },
                &error))
            return true;
        notWritten(target, error);
        return false;
    }

    // A file that could not be written: missing from the site, unless an
    // earlier export's stays in its place.
    void notWritten(const std::string& path, const std::string& reason) {
        if (m_report.firstNotWritten.file.empty()) m_report.firstNotWritten = {underFolder(path), reason};
        (sys::isRegularFile(path) ? m_report.kept : m_report.missing).push_back(underFolder(path) + ": " + reason);
    }

    // Whether the site folder holds `path` once the export is in place.
    bool willHold(const std::string& path) const { return files.isStaged(path) || sys::isRegularFile(path); }

    const tbSiteExportNames names;
    tbStagedFiles files;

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

void writeMediumSet(SiteWriter& out, const tbSiteFaces& faces, bool fromHighSet,
                    const std::function<void(float)>& progress) {
    simLog("saving medium-quality image-set...\n");
    progress(45);
    auto written = [&](int slot) { progress(60.0f + 5.0f * slot); };
    if (!fromHighSet) {
        for (int slot = 0; slot < kSiteExportSlots; ++slot) {
            if (!tbSiteHasImage(faces[slot])) continue;
            out.writeImage(out.names.medium(slot), faces[slot]);
            written(slot);
        }
        return;
    }
    tbSiteMediumSet(faces, [&](int slot, const d3dx::ImageResult& result, const d3dx::Image& face) {
        if (result.ok()) out.writeImage(out.names.medium(slot), face);
        else out.notWritten(out.names.medium(slot), result.reason);
        written(slot);
    });
}

void writeIcon(SiteWriter& out, const d3dx::Image& slot0) {
    d3dx::Image icon;
    const d3dx::ImageResult result = tbSiteIcon(slot0, &icon);
    if (result.ok()) out.writeImage(out.names.icon(), icon);
    else out.notWritten(out.names.icon(), result.reason);
}

void writeCubemap(SiteWriter& out, const d3dx::Image& cubemap) {
    // The cube map written before is kept as the backup first.
    if (sys::isRegularFile(out.names.cubemap())) out.copy(out.names.cubemap(), out.names.cubemapBackup());
    if (!out.writeImage(out.names.cubemap(), cubemap)) simLog("ERROR: Cubemap not exported\n");
}

std::vector<uint8_t> bitmapFile(tbSiteExportReport& report, const d3dx::Image& image, const char* what) {
    std::vector<uint8_t> file;
    const d3dx::ImageResult result = d3dx::SaveImageToFileInMemory(&file, d3dx::ImageFileFormat::Bmp, image);
    if (!result.ok()) report.missing.push_back(std::string(what) + ": " + result.reason);
    return file;
}

// The export fails without changing the site folder: `report` gets why.
tbSiteExportReport& failed(tbSiteExportReport& report, std::string why) {
    report.failure = std::move(why);
    simLog("ERROR: " + report.failure + "\n");
    return report;
}

}  // namespace

tbSiteExportReport tbExportSite(const tbSiteExportInput& input, const std::function<void(float)>& progress) {
    tbSiteExportReport report;
    report.missing = input.missing;
    SiteWriter out(input, report);
    const tbSiteExportNames& names = out.names;
    simLog("[tbProject_flyingsite::exportScenery-" + input.folder + " >> ");
    progress(5);
    std::string error;
    // The sites beside this one first, then its own folder as it opens.
    tbStagingRecovery recovered = tbRecoverSiteFolders(std::filesystem::path(names.folder()).parent_path().string());
    recovered.leftAlone.clear();
    const bool opened = out.files.open(error);
    recovered.add(out.files.recovered());
    for (const auto* lines : {&recovered.undone, &recovered.kept, &recovered.leftAlone})
        report.interrupted.insert(report.interrupted.end(), lines->begin(), lines->end());
    if (!opened) return failed(report, error);

    tbSiteTvfData site = input.site;
    site.imageMode = input.imageMode;
    site.imageNames.clear();
    // Every export makes both picture folders, whatever its panorama.
    out.files.addFolder(names.mediumFolder());
    out.files.addFolder(names.highFolder());
    if (input.imageMode == 0) {
        const bool high = tbSiteHasHighSet(input.faces);
        if (high) writeHighSet(out, input.faces, progress);
        writeMediumSet(out, input.faces, high, progress);
        writeIcon(out, input.faces[0]);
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
            return failed(report, "The file " + named + " that the site file names could not be written.");
    }

    progress(95);
    simLog(names.siteFile() + "...");
    site.cubemapName = names.tvfCubemapName();
    site.blackBitmap = tbSiteBlackBitmap();
    if (site.waterEnabled) site.waterMaskBitmap = bitmapFile(report, input.waterMask, "the water mask");
    site.ambientSoundName = hasSound(input.ambientSound) ? utils::getFileName(input.ambientSound) : std::string();
    const std::vector<uint8_t> file = writeSiteTvfFile(site);
    // Staged last and so put in place last.
    if (!out.stageBytes(names.siteFile(), file, &error))
        return failed(report, "The site file " + names.siteFile() + ": " + error);
    if (!out.files.commit(error)) {
        report.folderKept = out.files.restored();
        return failed(report, error);
    }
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
    text += report.failure + "\nThe flying site was not exported.";
    if (report.folderKept) text += " No file was changed.";
    std::vector<std::string> others;
    for (const auto* lines : {&report.missing, &report.kept})
        std::copy_if(lines->begin(), lines->end(), std::back_inserter(others),
                     [&](const std::string& line) { return first.file.empty() || line != firstLine; });
    list("These images and files could not be written either:", others);
    paragraphs(report.interrupted);
    return text;
}
