/*
 * Turns Mustache files into compiled templates. Reading, the syntax check and the choice of
 * escaping all happen in load, before the engine passes to the TextTemplate that owns it, so
 * rendering needs nothing but the variables.
 */
#include "core/code/texttemplate.h"

#include <QDir>
#include <QFile>

namespace quillet {

TextTemplate::TextTemplate(std::unique_ptr<kainjow::mustache::mustache> compiled)
    : _compiled(std::move(compiled))
{
}

std::string TextTemplate::render(const kainjow::mustache::data &variables) const
{
    // Const covers the pointer, not the engine behind it, so this call compiles; the pointer must
    // not be null.
    return _compiled->render(variables);
}

TemplateEnvironment::TemplateEnvironment(QString directory)
    : _directory(std::move(directory))
{
}

bool TemplateEnvironment::escapesValues(const QString &fileName)
{
    // Only the end of the name counts: Page.HTML escapes, page.html.txt does not.
    for (const char *suffix : {".html", ".htm", ".xml"})
        if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

TextTemplate TemplateEnvironment::load(const QString &fileName) const
{
    const QString path = QDir(_directory).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError("cannot read the template " + path.toStdString() + ": "
                            + file.errorString().toStdString());
    // The bytes are UTF-8 and stay so: the engine works on them as they are.
    auto compiled = std::make_unique<kainjow::mustache::mustache>(file.readAll().toStdString());
    // The engine records a syntax error instead of throwing, so it has to be asked.
    if (!compiled->is_valid())
        throw TemplateError("invalid template " + path.toStdString() + ": " + compiled->error_message());
    // The engine escapes HTML by default; returning the value unchanged keeps a < b from becoming
    // a &lt; b.
    if (!escapesValues(fileName))
        compiled->set_custom_escape([](const std::string &value) { return value; });
    return TextTemplate(std::move(compiled));
}

} // namespace quillet
