#include "gui/window/manualwindow.h"

#include "app/programdirectory.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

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
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    const QFontMetrics metrics = parent->fontMetrics();
    dialog->resize(metrics.averageCharWidth() * 90, std::min(parent->height(), metrics.height() * 45));
    dialog->show();
    return {};
}

} // namespace quillet
