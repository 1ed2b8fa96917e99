/*
 * Turns the argument list into one CommandLine value that says what the program is to do; nothing
 * is printed, opened or picked here. The options are declared first, then parsed, then tested in a
 * fixed order in which the first answer wins: help, version, parse errors, a bad --decimals, the
 * list of formats, pick options without --pick, and last the values of those options. Whatever is
 * wrong comes back as a Refused line with its reason as text, so the caller decides how to show it
 * and how to end.
 */
#include "app/commandline.h"

#include "app/pickformats.h"
#include "intake/imagesample.h"

#include <QCommandLineParser>

namespace quillet {

namespace {

// The pick options and files of a refused line keep their defaults, since a fresh CommandLine is
// made and what was read so far is dropped.
CommandLine refused(const QString &why)
{
    CommandLine line;
    line.action = CommandLine::Action::Refused;
    line.text = why;
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, bool strict)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Pick colours from pictures and from the screen as shader code, and build colour-map gradients.\n\n"
        "With --pick, the screen freezes for a pick and the colour is printed on standard output; "
        "the exit status is 0 after a pick, 2 after a cancel (Escape) and 1 on an error. "
        "Click, Space or Return picks; Ctrl+click picks and goes on; the arrow keys move one pixel "
        "(Shift: ten); [ and ] change the average; the wheel zooms the loupe."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption pick(QStringLiteral("pick"), QStringLiteral("Pick a colour from the screen and print it."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("The form of the colour printed: a name from --list-formats "
                                                   "(hex when not given)."),
                                    QStringLiteral("name"));
    const QCommandLineOption listFormats(QStringLiteral("list-formats"),
                                         QStringLiteral("List the names --format takes, each with an example."));
    const QCommandLineOption decimals(
        QStringLiteral("decimals"),
        QStringLiteral("Digits after the point in fractions, %1 to %2 (the window's View > Decimals when not given).")
            .arg(CodeModel::FewestDecimals)
            .arg(CodeModel::MostDecimals),
        QStringLiteral("N"));
    const QCommandLineOption average(QStringLiteral("average"),
                                     QStringLiteral("Pick the mean of N x N pixels: 1, 3, 5 or 9 (the window's "
                                                    "View > Sample when not given)."),
                                     QStringLiteral("N"));
    const QCommandLineOption copy(QStringLiteral("copy"),
                                  QStringLiteral("Put the colour on the clipboard too, where it stays after Quillet "
                                                 "has ended, until something else is copied."));
    const QCommandLineOption noNewline(QStringLiteral("no-newline"),
                                       QStringLiteral("Print no newline after the last colour."));
    parser.addOptions({pick, format, listFormats, decimals, average, copy, noNewline});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Pictures and gradients to open."),
                                 QStringLiteral("[file...]"));

    // parse() only reports a failure, where process() would print and end the program itself. The
    // result is kept for later, because help and version are answered even when another argument
    // is wrong.
    const bool read = parser.parse(arguments);
    if (parser.isSet(help)) {
        CommandLine line;
        line.action = CommandLine::Action::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        CommandLine line;
        line.action = CommandLine::Action::Version;
        return line;
    }
    // When not strict, a failed parse is let through if an unknown option was found. A failure
    // without one, such as --decimals as the last argument with no value, is refused in both
    // modes.
    if (!read && (strict || parser.unknownOptionNames().isEmpty()))
        return refused(parser.errorText());

    CommandLine line;
    // Read ahead of --list-formats, which returns early: so --list-formats --decimals 3 carries
    // the 3 along without needing --pick, and a bad number is refused there too.
    if (parser.isSet(decimals)) {
        bool number = false;
        const int count = parser.value(decimals).toInt(&number);
        // toInt accepts whole numbers only: "3.5" clears the flag and is refused, as is 6, which
        // lies above MostDecimals.
        if (!number || count < CodeModel::FewestDecimals || count > CodeModel::MostDecimals)
            return refused(QStringLiteral("--decimals takes %1 to %2, not \"%3\"")
                               .arg(CodeModel::FewestDecimals)
                               .arg(CodeModel::MostDecimals)
                               .arg(parser.value(decimals)));
        line.pick.decimals = count;
    }
    if (parser.isSet(listFormats)) {
        line.action = CommandLine::Action::ListFormats;
        return line;
    }
    const bool picking = parser.isSet(pick);
    // The first of these found without --pick names the refusal: quillet --copy a.png gives
    // "--copy goes with --pick". --decimals can stand in this list because its use with
    // --list-formats has already returned.
    for (const QCommandLineOption *option : {&format, &average, &copy, &noNewline, &decimals})
        if (!picking && parser.isSet(*option))
            return refused(QStringLiteral("--%1 goes with --pick").arg(option->names().constFirst()));
    if (parser.isSet(format)) {
        // Without --format the form stays at the Hex that PickOptions starts with.
        const std::optional<Representation> form = pickFormatNamed(parser.value(format));
        if (!form)
            return refused(QStringLiteral("no format \"%1\"; quillet --list-formats lists them")
                               .arg(parser.value(format)));
        line.pick.form = *form;
    }
    if (parser.isSet(average)) {
        bool number = false;
        const int size = parser.value(average).toInt(&number);
        // Text that is no number is refused before the size is tested. Without the option
        // sampleSize stays unset, which leaves the choice to the window's setting.
        if (!number || !isSampleSize(size))
            return refused(QStringLiteral("--average takes 1, 3, 5 or 9, not \"%1\"").arg(parser.value(average)));
        line.pick.sampleSize = size;
    }
    line.pick.copy = parser.isSet(copy);
    line.pick.newline = !parser.isSet(noNewline);
    line.files = parser.positionalArguments();
    if (picking) {
        // Files beside --pick are refused only when strict. Before that, the value of an option
        // still unknown, as in -platform NAME, is counted among the positional arguments and would
        // be mistaken for a file.
        if (strict && !line.files.isEmpty())
            return refused(QStringLiteral("--pick opens no files"));
        line.action = CommandLine::Action::Pick;
    }
    return line;
}

} // namespace quillet
