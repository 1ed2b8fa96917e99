// Reading a gradient of another program is bounded by the 1 MiB a file may
// hold: a CSS text of that size, all hints between two colours, must read
// in time that grows with its length, not its square.
#include "core/formats/cssgradient.h"
#include "core/formats/gimpgradient.h"
#include "core/formats/gimppalette.h"
#include "core/formats/gradientformats.h"
#include "core/formats/svggradient.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LongCssGradient(benchmark::State &state)
{
    QByteArray css = "linear-gradient(red";
    for (int k = 0; k < state.range(0); ++k)
        css += ",\n1%";
    css += ", blue)";
    std::int64_t read = 0;
    for (auto _ : state) {
        const quillet::ImportResult result = quillet::readCssGradient(css);
        const auto *gradient = std::get_if<quillet::ImportedGradient>(&result);
        if (!gradient || gradient->stops.size() != 2) {
            state.SkipWithError("the gradient did not read as two stops");
            return;
        }
        read += css.size();
    }
    state.SetBytesProcessed(read);
}
BENCHMARK(BM_LongCssGradient)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A megabyte of digits ending in a wrong character, where a position, a
// colour's number and an SVG stop's colour go: each is refused in one pass
// (the aim is well under 0.2 s for each).
QByteArray digitsIn(int where)
{
    const QByteArray digits(1 << 20, '1');
    switch (where) {
    case 0: return "linear-gradient(red " + digits + "x!, blue)";
    case 1: return "linear-gradient(rgb(" + digits + "! 0 0), blue)";
    default: return "<svg><linearGradient><stop stop-color=\"rgb(" + digits + "! 0 0)\"/><stop/></linearGradient></svg>";
    }
}

void BM_MegabyteOfDigits(benchmark::State &state)
{
    const QByteArray text = digitsIn(int(state.range(0)));
    std::int64_t refused = 0;
    for (auto _ : state) {
        const quillet::ImportResult result = state.range(0) == 2 ? quillet::readSvgGradient(text) : quillet::readCssGradient(text);
        if (!std::holds_alternative<quillet::ImportRefusal>(result)) {
            state.SkipWithError("the digits were taken");
            return;
        }
        ++refused;
    }
    state.counters["refused"] = double(refused);
    state.SetBytesProcessed(std::int64_t(text.size()) * refused);
}
BENCHMARK(BM_MegabyteOfDigits)->ArgName("position_colour_svgstop")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// SVG documents of 1 MiB built to make an XML reader work hard: elements
// of as many attributes as are read, namespace declarations, deep nesting.
// Each must answer (read or refused) well within 1 s.
QByteArray heavySvg(int kind)
{
    QByteArray text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    int k = 0;
    while (text.size() < (1 << 20) - 64) {
        if (kind == 0) {
            text += "<g";
            for (int a = 0; a < 256; ++a)
                text += " a" + QByteArray::number(a) + "=\"1\"";
            text += "/>";
        } else if (kind == 1) {
            text += "<g";
            for (int a = 0; a < 256; ++a, ++k)
                text += " xmlns:n" + QByteArray::number(k) + "=\"u\"";
            text += ">";
        } else {
            text += "<g>";
        }
    }
    return text;
}

void BM_HeavySvg(benchmark::State &state)
{
    const QByteArray text = heavySvg(int(state.range(0)));
    std::int64_t answered = 0;
    for (auto _ : state) {
        const quillet::ImportResult result = quillet::readSvgGradient(text);
        if (!std::holds_alternative<quillet::ImportRefusal>(result)) {
            state.SkipWithError("a document without gradients was read as one");
            return;
        }
        ++answered;
    }
    state.counters["answered"] = double(answered);
    state.SetBytesProcessed(std::int64_t(text.size()) * answered);
}
BENCHMARK(BM_HeavySvg)->ArgName("attributes_namespaces_depth")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Style sheets of 1 MiB built against the cascade: a selector list that
// shares one long declaration block, rules that match every stop of a
// gradient as long as a gradient may be, long chains of descendant and
// child selectors over the deepest nesting read, and a gradient of too many
// stops under rules for every stop. Each is answered within 0.2 s, read or
// refused as the benchmark names.
QByteArray hostileStyle(int kind)
{
    const QByteArray head = "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>";
    QByteArray sheet;
    QByteArray body;
    const int budget = (1 << 20) - 4096;
    if (kind == 0) {
        QByteArray block = "{";
        for (int k = 0; k < 2000; ++k)
            block += "fill:red;";
        block += "stop-color:lime}";
        QByteArray list = "stop";
        while (list.size() + block.size() < budget)
            list += ",.a";
        sheet = list + block;
    } else if (kind == 1) {
        // As many rules as are read, each matching every stop.
        for (int k = 0; k < 4900; ++k)
            sheet += "svg * linearGradient > stop[offset]:first-child, svg stop {stop-color:#" + QByteArray::number(k % 4096 + 256, 16)
                     + QByteArray(130, ' ') + "}";
    } else if (kind == 2) {
        // Long chains that hold up to their last few compounds.
        QByteArray chain = "x";
        for (int k = 0; k < 30; ++k)
            chain += k % 2 ? " g" : ">g";
        for (int k = 0; sheet.size() < budget && k < 9000; ++k)
            sheet += chain + " linearGradient>stop{stop-color:red}";
    } else {
        for (int k = 0; sheet.size() < budget / 2 && k < 9000; ++k)
            sheet += "svg stop{stop-color:red}";
    }
    QByteArray stops;
    for (int k = 0; k < (kind == 3 ? 20000 : 32); ++k)
        stops += "<stop offset=\"0\"/>";
    if (kind == 2)
        for (int k = 0; k < 250; ++k)
            body += "<g>";
    body += "<linearGradient>" + stops + "</linearGradient>";
    if (kind == 2)
        for (int k = 0; k < 250; ++k)
            body += "</g>";
    return head + sheet + "</style>" + body + "</svg>";
}

void BM_HostileSvgStyle(benchmark::State &state)
{
    const QByteArray text = hostileStyle(int(state.range(0)));
    // The shared list is refused by its selector count, too many stops by
    // theirs; the rules for every stop and the chains are read.
    const bool read = state.range(0) == 1 || state.range(0) == 2;
    std::int64_t answered = 0;
    for (auto _ : state) {
        const quillet::ImportResult result = quillet::readSvgGradient(text);
        if (std::holds_alternative<quillet::ImportedGradient>(result) != read) {
            state.SkipWithError(read ? "the gradient was refused" : "the hostile document was read");
            return;
        }
        ++answered;
    }
    state.counters["bytes"] = double(text.size());
    state.counters["answered"] = double(answered);
}
BENCHMARK(BM_HostileSvgStyle)->ArgName("shared_everystop_chains_manystops")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
