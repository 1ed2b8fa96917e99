#pragma once

#include <QString>

#include <kainjow/mustache.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace quillet {

// A template that could not be read or compiled.
class TemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One compiled Mustache template, ready to render any number of times.
class TextTemplate
{
public:
    explicit TextTemplate(std::unique_ptr<kainjow::mustache::mustache> compiled);

    std::string render(const kainjow::mustache::data &variables) const;

private:
    // Rendering does not change the compiled template, but the engine's
    // render() is not const.
    std::unique_ptr<kainjow::mustache::mustache> _compiled;
};

// Loads templates by file name from one directory, as UTF-8 text.
//
// Substituted values are escaped for HTML only in templates whose names say
// they are markup (.html, .htm, .xml); everything else, shader sources
// included, gets every value exactly as given, with <, & and quotes intact.
class TemplateEnvironment
{
public:
    explicit TemplateEnvironment(QString directory);

    // Throws TemplateError naming the file when it is missing, unreadable or
    // not a valid template.
    TextTemplate load(const QString &fileName) const;

    static bool escapesValues(const QString &fileName);

private:
    QString _directory;
};

} // namespace quillet
