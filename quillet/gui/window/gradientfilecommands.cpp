/*
 * Carries out opening, saving, importing and exporting for one gradient document. The menu-level
 * methods get a path from a replaceable chooser and pass it to a method that does the work and
 * returns whether it succeeded; an empty path means the user cancelled. Failures with a file are
 * shown in a box that does not block, while the results of imports, exports and pastes go out as
 * notices. Whatever replaces the document must first pass the unsaved-changes question, which may
 * itself run a save. Recent files and the last folder are kept in the settings.
 */
#include "gui/window/gradientfilecommands.h"

#include "app/gradientdocument.h"
#include "app/savedfile.h"
#include "app/settings.h"
#include "core/code/colormaptext.h"
#include "core/colorgradient.h"
#include "core/formats/followedcurves.h"
#include "core/formats/gradientformats.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

// One function serves both directions, with `save` choosing the dialog. Saving offers only the
// program's own format, while opening offers every filter in gradientOpenFilters(). A cancelled
// dialog gives an empty string.
QString chooseGradientFileWithDialog(bool save)
{
    const QString folder = Settings::folder(Settings::GradientFolder);
    if (save)
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Gradient"), folder,
                                            gradientFormat(QLatin1String(GradientFile::FileSuffix)).filter());
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open Gradient"), folder,
                                        gradientOpenFilters().join(QStringLiteral(";;")));
}

// The six spacings and mixes in the copy selector's order, the one chosen
// last time first offered; then the file, its format by the filter unless
// the name says.
GradientFileCommands::GradientExport chooseExportWithDialogs(QWidget *window, const QString &proposed)
{
    QStringList bands;
    for (int k = 0; k < int(MapBands.size()); ++k)
        bands << colorMapTitle(listedMapBand(k).weight, listedMapBand(k).mix);
    bool ok = false;
    int last = 0;
    const MapBand remembered = Settings::exportBand();
    // Looks up the remembered band's place in the list the user sees; if it is not found, the
    // first entry stays preselected.
    for (int k = 0; k < int(MapBands.size()); ++k)
        if (listedMapBand(k).weight == remembered.weight && listedMapBand(k).mix == remembered.mix)
            last = k;
    const QString band = QInputDialog::getItem(window, QStringLiteral("Export Gradient"),
                                               QStringLiteral("Spacing and mix of the exported gradient:"), bands,
                                               last, false, &ok);
    // The empty path of a default result tells exportGradientFile that nothing was chosen.
    if (!ok)
        return {};
    // The dialog returns the title and not its position, so the position is looked up again; the
    // lower bound keeps a title that is not found from indexing with -1.
    const qsizetype index = std::max<qsizetype>(0, bands.indexOf(band));
    // Stored before the file dialog opens, so the choice is remembered even if that dialog is
    // cancelled.
    Settings::setExportBand(listedMapBand(int(index)));
    const MapBand chosen = listedMapBand(int(index));
    QStringList filters;
    for (const GradientFormat *format : exportedGradientFormats())
        filters << format->filter();
    QString filter = filters.front();
    QString path = QFileDialog::getSaveFileName(window, QStringLiteral("Export Gradient"),
                                                QDir(Settings::folder(Settings::GradientFolder)).filePath(proposed),
                                                filters.join(QStringLiteral(";;")), &filter);
    // A name without an extension takes the filter's. From a filter such as "Name (*.ext)", the
    // part after the first dot is "ext)", and dropping the last character leaves "ext". A
    // cancelled dialog's empty path has to stay empty.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + filter.section(u'.', 1).chopped(1);
    // The filter names the format; where the name's extension is another
    // format's, the name says.
    const qsizetype chosenFormat = filters.indexOf(filter);
    QString format;
    // The filters were built in the order of exportedGradientFormats(), so an index into one is an
    // index into the other. The id stays empty when the typed extension is not one of the chosen
    // format's, and exportGradient then goes by the extension.
    if (chosenFormat >= 0) {
        const GradientFormat *listed = exportedGradientFormats()[std::size_t(chosenFormat)];
        if (listed->extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
            format = listed->id;
    }
    return {path, chosen.weight, chosen.mix, format};
}

// Blocks until answered. Escape counts as Cancel, which keeps the gradient.
QMessageBox::StandardButton askToSaveWithDialog(QWidget *window)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillet"),
                    QStringLiteral("The gradient has changes that are not saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(QStringLiteral("Save them first?"));
    box.setDefaultButton(QMessageBox::Save);
    return QMessageBox::StandardButton(box.exec());
}

// Says why a gradient file was refused, in the window, without waiting.
void showRefusal(QWidget *window, const QString &title, const QString &text)
{
    // Allocated on the heap because open() returns at once, while the box is still showing; it
    // deletes itself when closed, or goes with its parent window.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("gradientRefusal"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

// Being a child of the window, this object is deleted with it, so the window captured by the
// dialog functions stays valid for as long as they are held. The document is held by reference and
// has to outlive this object's use of it.
GradientFileCommands::GradientFileCommands(GradientDocument &document, QWidget *window, Notify notify)
    : QObject(window)
    , _document(document)
    , _window(window)
    , _notify(std::move(notify))
    , _chooseGradientFile(chooseGradientFileWithDialog)
    , _askToSave([window] { return askToSaveWithDialog(window); })
    , _chooseExport([window](const QString &proposed) { return chooseExportWithDialogs(window, proposed); })
{
}

// The chooser replaces the dialog for opening, saving and importing alike; its argument is true
// for a save, and an empty return means cancelled. It must be callable, since it is called without
// a check.
void GradientFileCommands::setGradientFileChooser(GradientFileChooser chooser)
{
    _chooseGradientFile = std::move(chooser);
}

void GradientFileCommands::setSaveQuestion(SaveQuestion question)
{
    _askToSave = std::move(question);
}

void GradientFileCommands::setGradientExportChooser(GradientExportChooser chooser)
{
    _chooseExport = std::move(chooser);
}

// Does not ask about unsaved changes: the caller has to call maySetGradientAside() first, as
// openGradientFile does. Only a path that opened is added to the recent files.
bool GradientFileCommands::openGradient(const QString &path)
{
    if (const std::optional<QString> why = _document.open(path)) {
        showRefusal(_window, QStringLiteral("Open Gradient"),
                    QStringLiteral("Cannot open gradient %1: %2").arg(QFileInfo(path).fileName(), *why));
        return false;
    }
    _remember(path);
    return true;
}

// The result matters beyond the message: maySetGradientAside() relies on false to keep a gradient
// that could not be written.
bool GradientFileCommands::saveGradient(const QString &path)
{
    if (const std::optional<QString> why = _document.save(path)) {
        showRefusal(_window, QStringLiteral("Save Gradient"),
                    QStringLiteral("Cannot save gradient %1: %2").arg(QFileInfo(path).fileName(), *why));
        return false;
    }
    _remember(path);
    return true;
}

// The file is read before anything is asked, so one that cannot be read brings up no question and
// leaves the document alone; takeGradient then only reports the refusal. The reading function
// needs its namespace because the member importGradientFile hides it.
bool GradientFileCommands::importGradient(const QString &path)
{
    // Another program's gradient opens as a new, untitled one named after
    // its file, as Open opens a file: Save never writes it over the
    // gradient open before. The unsaved-changes question comes first.
    const ImportResult result = quillet::importGradientFile(path);
    if (std::holds_alternative<ImportedGradient>(result)) {
        if (!maySetGradientAside())
            return false;
        _document.reset(DefaultGradient._colors);
        _document.setName(QFileInfo(path).completeBaseName());
    }
    return takeGradient(result, QFileInfo(path).fileName(), QStringLiteral("Import Gradient"));
}

// Shared by import and paste, told apart by `from`, which is empty for a paste. The document is
// changed through one replace call under `commandText`, and the notice is then put together from
// what the reader reported as lost or kept.
bool GradientFileCommands::takeGradient(const ImportResult &result, const QString &from, const QString &commandText)
{
    // A file is named in a box, as Open and Save do; a paste in the status
    // bar, where its text is not in the way of another try.
    const bool pasted = from.isEmpty();
    const auto refuse = [&](const QString &why) {
        if (pasted)
            _notify(QStringLiteral("Cannot paste a gradient: %1").arg(why), NoticeTime);
        else
            showRefusal(_window, commandText, QStringLiteral("Cannot import %1: %2").arg(from, why));
        return false;
    };
    if (const auto *refused = std::get_if<ImportRefusal>(&result))
        return refuse(refused->why);
    // Relies on a refusal having returned above: std::get throws if the result holds the other
    // alternative.
    const auto &imported = std::get<ImportedGradient>(result);
    // Only a gradient that came with a blend passes one on; otherwise just the stops and their
    // pins are handed over.
    const bool taken = imported.blend
                           ? _document.replaceGradient(imported.stops, *imported.blend, commandText, imported.pins)
                           : _document.replaceStops(imported.stops, commandText, imported.pins);
    if (!taken) {
        // The document says only that it refused, so the stops are searched for the first one with
        // a reason to show. If none has one, the general message below is used.
        for (const Color &stop : imported.stops)
            if (const std::optional<QString> why = whyNoStop(stop))
                return refuse(*why);
        return refuse(QStringLiteral("its colours cannot be stops"));
    }
    QString notice = pasted ? QStringLiteral("Pasted %1 stops").arg(imported.stops.size())
                            : QStringLiteral("Imported %1 stops from %2").arg(imported.stops.size()).arg(from);
    // Only what was in the file and is lost: a blend the gradient keeps is
    // said as kept, below.
    if (imported.droppedPositions && imported.droppedBlendModes)
        notice += QStringLiteral("; positions and blend modes are not kept");
    else if (imported.droppedPositions)
        notice += QStringLiteral("; positions are not kept");
    if (imported.droppedHints)
        notice += QStringLiteral("; colour hints are not kept");
    if (imported.curveDifference)
        notice += curvesNotice(imported.sampledStops, *imported.curveDifference);
    // A blend space that was lost takes precedence over one that was kept. Its name comes from the
    // input, so it is cut to 40 characters to keep the notice short, and a default blend is not
    // mentioned.
    if (!imported.unkeptSpace.isEmpty())
        notice += QStringLiteral("; its blend space %1 is not kept").arg(imported.unkeptSpace.left(40));
    else if (imported.blend && !imported.blend->isDefault())
        notice += QStringLiteral("; blended in %1").arg(blendDescription(*imported.blend));
    _notify(notice, NoticeTime);
    return true;
}

// Only reads from the document, so exporting neither gives it a path nor changes whether it counts
// as modified. The folder is remembered by exportGradientFile, not here.
bool GradientFileCommands::exportGradient(const QString &path, GradientWeight weight, GradientMix mix, const QString &formatId)
{
    const QString file = QFileInfo(path).fileName();
    // An explicit id wins over the file name. A path with no suffix is kept away from the lookup,
    // which also accepts ids, so a file called plain "css" does not count as naming a format.
    const GradientFormat *format = !formatId.isEmpty()                 ? findGradientFormat(formatId)
                                   : QFileInfo(path).suffix().isEmpty() ? nullptr
                                                                        : findGradientFormat(path);
    // The program's own format is refused here because it belongs to Save, and so are formats that
    // can only be read.
    if (!format || format->own || !format->write) {
        QStringList extensions;
        // Formats can share an extension, so each is listed once. The last is then split off for
        // the sentence, giving ".a, .b and .c"; this needs at least one exported format.
        for (const GradientFormat *exported : exportedGradientFormats())
            if (!extensions.contains(u'.' + exported->extensions.front()))
                extensions << u'.' + exported->extensions.front();
        const QString last = extensions.takeLast();
        showRefusal(_window, QStringLiteral("Export Gradient"),
                    QStringLiteral("Cannot export %1: the name ends in none of %2 and %3")
                        .arg(file, extensions.join(QStringLiteral(", ")), last));
        return false;
    }
    // The document's own stops, not a drawing shown over them.
    const WrittenGradient written = writeGradientWithKeys(ColorGradient(_document.stops(), _document.blend(), _document.pins()),
                                                          weight, mix, *format, exportedName());
    if (const std::optional<QString> why = saveWholeFile(path, written.bytes)) {
        showRefusal(_window, QStringLiteral("Export Gradient"), QStringLiteral("Cannot export %1: %2").arg(file, *why));
        return false;
    }
    QString notice = QStringLiteral("Exported the gradient to %1 (%2)").arg(file, colorMapTitle(weight, mix));
    // Said only for formats written with keys, and only when those keys do not reproduce the
    // gradient exactly.
    if (written.keys && !written.keys->exact)
        notice += QStringLiteral("; %1 keys, %2").arg(written.keys->keys.size()).arg(targetKeysText(*written.keys));
    _notify(notice, NoticeTime);
    return true;
}

// A gradient named " Sea/Sky 2 " is proposed as "Sea-Sky-2" plus the first exported format's
// extension. Trimming comes first, so that spaces at the ends do not turn into dashes.
QString GradientFileCommands::proposedExportFile() const
{
    // The name as a file name: what a file system or a shell would trip on
    // becomes "-".
    QString file = exportedName().trimmed();
    for (QChar &c : file)
        if (c == u'/' || c == u'\\' || c == u':' || c.isSpace() || c.category() == QChar::Other_Control)
            c = u'-';
    return file.left(100) + u'.' + exportedGradientFormats().front()->extensions.front();
}

QString GradientFileCommands::exportedName() const
{
    // Its own name, else its file's, else what the title calls it.
    if (!_document.name().trimmed().isEmpty())
        return _document.name();
    // Only the last extension is dropped: "dusk.v2.ext" gives "dusk.v2".
    if (!_document.path().isEmpty())
        return QFileInfo(_document.path()).completeBaseName();
    return QStringLiteral("Untitled");
}

void GradientFileCommands::newGradient()
{
    if (maySetGradientAside())
        _document.reset(DefaultGradient._colors);
}

// The question comes before the chooser, so refusing it opens no dialog. A save made in answer to
// it stands even if the chooser is then cancelled.
void GradientFileCommands::openGradientFile()
{
    if (!maySetGradientAside())
        return;
    const QString path = _chooseGradientFile(false);
    if (!path.isEmpty())
        openGradient(path);
}

// Returns false also when the user backs out of choosing a name, so true means the gradient was
// written.
bool GradientFileCommands::saveGradientFile()
{
    if (_document.path().isEmpty())
        return saveGradientFileAs();
    return saveGradient(_document.path());
}

bool GradientFileCommands::saveGradientFileAs()
{
    QString path = _chooseGradientFile(true);
    if (path.isEmpty())
        return false;
    // "dusk" gains the program's own suffix, but "dusk.v2" is left as typed, because "v2" already
    // counts as a suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".%1").arg(QLatin1String(GradientFile::FileSuffix));
    return saveGradient(path);
}

// No question about unsaved changes here, unlike opening: importGradient asks it once the file has
// proved readable.
void GradientFileCommands::importGradientFile()
{
    const QString path = _chooseGradientFile(false);
    if (!path.isEmpty())
        importGradient(path);
}

// The folder is remembered only after a successful export, so a failed one does not change where
// the next dialog starts.
void GradientFileCommands::exportGradientFile()
{
    const GradientExport chosen = _chooseExport(proposedExportFile());
    if (!chosen.path.isEmpty() && exportGradient(chosen.path, chosen.weight, chosen.mix, chosen.format))
        Settings::setFolderOf(Settings::GradientFolder, chosen.path);
}

// True means the caller may replace the gradient. An unmodified document passes without a
// question.
bool GradientFileCommands::maySetGradientAside()
{
    if (!_document.isModified())
        return true;
    switch (_askToSave()) {
    // Choosing Save is not enough: if the file dialog is cancelled or the write fails, the caller
    // must stop, or the changes would be lost.
    case QMessageBox::Save:
        return saveGradientFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QStringList GradientFileCommands::recentGradients()
{
    return Settings::recentGradients().files();
}

void GradientFileCommands::_remember(const QString &path)
{
    Settings::recentGradients().remember(path);
    Settings::setFolderOf(Settings::GradientFolder, path);
}

// Rebuilds the menu from the settings on each call. The entries show only file names, so each
// action carries its full path along with its own copies of the list and of `open`, which it needs
// after this method has returned.
void GradientFileCommands::fillRecentMenu(QMenu *menu, bool gradients, const std::function<void(const QString &)> &open)
{
    menu->clear();
    const QString kind = gradients ? QStringLiteral("gradients") : QStringLiteral("pictures");
    RecentFiles recentFiles = gradients ? Settings::recentGradients() : Settings::recentPictures();
    const QStringList recent = recentFiles.files();
    for (const QString &path : recent) {
        connect(menu->addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path, recentFiles, kind, open]() mutable {
                    // Checked on the click and not while filling, since the file can disappear in
                    // between. A missing file is taken off the stored list, and the menu shows
                    // that when it is next filled.
                    if (!QFileInfo::exists(path)) {
                        recentFiles.forget(path);
                        _notify(QStringLiteral("%1 is gone: taken off the recent %2").arg(path, kind), NoticeTime);
                        return;
                    }
                    open(path);
                });
    }
    // The menu stays enabled even when the list is empty, so that it can be opened to show the
    // greyed-out line that says so.
    menu->setEnabled(true);
    if (recent.isEmpty())
        menu->addAction(QStringLiteral("No recent %1").arg(kind))->setEnabled(false);
}

} // namespace quillet
