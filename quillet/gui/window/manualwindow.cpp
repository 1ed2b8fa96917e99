#include "gui/window/manualwindow.h"

#include "app/programdirectory.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextList>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// The contents: the sections (headings of level 2) and their parts, the
// level-3 headings and the items of a list that start with a bold title
// ("**Picking.** Press ..."), as the document has them after reading the
// Markdown.
struct Entry {
    QTextBlock block;
    QString title;
    bool part;
};

QList<Entry> contentsOf(const QTextDocument &document)
{
    QList<Entry> entries;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 2 || level == 3) {
            entries.append({block, block.text(), level == 3});
            continue;
        }
        // Only the items of a list at its first level, by the bold words
        // they start with.
        if (!block.textList() || block.textList()->format().indent() != 1)
            continue;
        const QTextBlock::iterator first = block.begin();
        if (first.atEnd() || first.fragment().charFormat().fontWeight() < QFont::Bold)
            continue;
        QString title = first.fragment().text().trimmed();
        if (title.endsWith(u'.'))
            title.chop(1);
        if (!title.isEmpty())
            entries.append({block, title, true});
    }
    return entries;
}

// The next (or the one before) place of `text` after the cursor, round the
// end to the start (or the start to the end) when there is none.
void findFrom(QTextBrowser &browser, const QString &text, bool backward)
{
    if (text.isEmpty())
        return;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser.find(text, flags))
        return;
    QTextCursor cursor(browser.document());
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser.setTextCursor(cursor);
    browser.find(text, flags);
}

// The field Ctrl+F shows: Return finds the next place, Shift+Return the one
// before, Escape puts the field away (and not the manual with it).
class FindField : public QLineEdit
{
public:
    FindField(QWidget *parent, QTextBrowser &browser)
        : QLineEdit(parent)
        , _browser(browser)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            hide();
            _browser.setFocus();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            findFrom(_browser, text(), event->modifiers() & Qt::ShiftModifier);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    QTextBrowser &_browser;
};

} // namespace

QString showManualWindow(QWidget *parent, const QString &manualFile)
{
    if (auto *open = parent->findChild<QDialog *>(QStringLiteral("manualDialog"))) {
        open->raise();
        open->activateWindow();
        return {};
    }
    QFile file(programFile(manualFile));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The manual is not installed here (%1)").arg(manualFile);
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("manualDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Quillet Manual"));
    auto *browser = new QTextBrowser(dialog);
    browser->setOpenExternalLinks(true);
    browser->setMarkdown(QString::fromUtf8(file.readAll()));

    // The contents: a click shows the section at the top.
    auto *contents = new QListWidget(dialog);
    contents->setObjectName(QStringLiteral("manualContents"));
    const QList<Entry> entries = contentsOf(*browser->document());
    QList<QTextBlock> sections;
    for (const Entry &entry : entries) {
        contents->addItem((entry.part ? QStringLiteral("    ") : QString()) + entry.title);
        sections.append(entry.block);
    }
    contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contents->setTextElideMode(Qt::ElideRight);
    QObject::connect(contents, &QListWidget::currentRowChanged, browser, [browser, sections](int row) {
        if (row < 0 || row >= sections.size())
            return;
        browser->setTextCursor(QTextCursor(sections[row]));
        const QRectF place = browser->document()->documentLayout()->blockBoundingRect(sections[row]);
        browser->verticalScrollBar()->setValue(int(place.top()));
    });
    auto *splitter = new QSplitter(dialog);
    splitter->addWidget(contents);
    splitter->addWidget(browser);
    splitter->setStretchFactor(1, 1);
    const QFontMetrics metrics = parent->fontMetrics();
    splitter->setSizes({metrics.averageCharWidth() * 28, metrics.averageCharWidth() * 90});

    // Find: Ctrl+F shows the field; Return the next place, Shift+Return the
    // one before, Escape puts it away.
    auto *find = new FindField(dialog, *browser);
    find->setObjectName(QStringLiteral("manualFind"));
    find->setPlaceholderText(QStringLiteral("Find in the manual (Return: next, Shift+Return: previous)"));
    find->setClearButtonEnabled(true);
    find->hide();
    auto *findShortcut = new QShortcut(QKeySequence::Find, dialog);
    QObject::connect(findShortcut, &QShortcut::activated, find, [find] {
        find->show();
        find->setFocus();
        find->selectAll();
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(splitter, 1);
    layout->addWidget(find);
    layout->addWidget(buttons);
    dialog->resize(metrics.averageCharWidth() * 120, std::min(parent->height(), metrics.height() * 45));
    dialog->show();
    return {};
}

} // namespace quillet
