#include "gui/gradient/gradientpreview.h"

#include "core/colormath/srgbcurve.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

#include "core/code/colormaptext.h"
#include "core/code/numberformat.h"
#include "app/programdirectory.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLVersionFunctionsFactory>
#include <QHelpEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace {

std::string glslVec3(const glm::vec3 &v)
{
    return QStringLiteral("vec3(%1, %2, %3)")
        .arg(quillet::formatGlslFloat(v.x), quillet::formatGlslFloat(v.y), quillet::formatGlslFloat(v.z))
        .toStdString();
}

// Info logs go to standard output as they come, each followed by a line break.
void writeLog(const std::string &log)
{
    std::cout << log << '\n' << std::flush;
}

// The info log of a shader or a program, through the matching pair of
// queries (glGetShaderiv/glGetShaderInfoLog or their program twins).
std::string infoLog(QOpenGLFunctions_2_0 &gl, GLuint object,
                    void (QOpenGLFunctions_2_0::*parameter)(GLuint, GLenum, GLint *),
                    void (QOpenGLFunctions_2_0::*text)(GLuint, GLsizei, GLsizei *, GLchar *))
{
    GLint length = 0;
    (gl.*parameter)(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(std::max(length, 1)), '\0');
    GLsizei written = 0;
    (gl.*text)(object, GLsizei(log.size()), &written, log.data());
    log.resize(std::size_t(written));
    return log;
}

} // namespace

GradientPreview::GradientPreview(QWidget *parent, Qt::WindowFlags flags)
    : QOpenGLWidget(parent, flags)
    , _reload(false)
    , _resolutionLocation(-1)
    , _shader(0)
    , _program(0)
    , _environment(quillet::programDirectory())
    // Read once: a template changed on disk while the program runs is not seen.
    , _template(_environment.load(QString::fromLatin1(ShaderFile)))
{
    changeColorMaps(DefaultGradient.allColorMaps());
    changeCyclicMaps(DefaultGradient.allCyclicMaps());
    setGradient(DefaultGradient);
}

void GradientPreview::setGradient(const ColorGradient &gradient)
{
    _gradient = gradient;
}

double GradientPreview::_bandHeight() const
{
    return double(std::max(height(), 1)) / double(std::max<std::size_t>(_colorMaps.size(), 1));
}

int GradientPreview::bandAt(int y) const
{
    const int bands = int(std::max<std::size_t>(_colorMaps.size(), 1));
    return std::clamp(int(std::floor((y + 0.5) / _bandHeight())), 0, bands - 1);
}

std::pair<int, int> GradientPreview::_bandRows(int band) const
{
    // The first row whose centre lies in the band, and the first beyond it.
    const double bandHeight = _bandHeight();
    return {int(std::ceil(band * bandHeight - 0.5)), int(std::ceil((band + 1) * bandHeight - 0.5))};
}

bool GradientPreview::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QOpenGLWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    if (_colorMaps.empty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const int band = bandAt(help->pos().y());
    // The band's rows, so that the tip goes when the pointer leaves the band.
    const auto [top, bottom] = _bandRows(band);
    QToolTip::showText(help->globalPos(), bandSummary(band), this, QRect(0, top, width(), bottom - top));
    return true;
}

QString GradientPreview::bandSummary(int band) const
{
    ColorMap map = _colorMaps[std::size_t(band)];
    if (!map.report.deltaEMax && _gradient)
        _gradient->measureDeltaE(map);
    QString summary = quillet::colorMapSummary(map);
    if (_cyclicMaps.size() == _colorMaps.size()) {
        const FitReport &report = _cyclicMaps[std::size_t(band)].report;
        summary += QStringLiteral("\nCyclic map: largest deviation %1/255")
                       .arg(report.channels[std::size_t(report.worstChannel())].deviation * 255.0, 0, 'f', 2);
    }
    // The RGB mix has no hue to follow.
    const quillet::Blend blend = quillet::blendOfMix(_blend, _colorMaps[std::size_t(band)].mix);
    if (!blend.isDefault())
        summary += QStringLiteral("\nBlended in %1").arg(quillet::blendDescription(blend));
    // Every stop pinned: the three spacings place them alike.
    if (_gradient && _gradient->hasPins()
        && std::all_of(_gradient->pins().begin() + 1, _gradient->pins().end(),
                       [](const std::optional<double> &pin) { return pin.has_value(); }))
        summary += QStringLiteral("\nEvery stop is placed by hand: the bands of one mix are alike");
    return summary;
}

QMenu *GradientPreview::bandMenu(int band)
{
    auto *menu = new QMenu(this);
    const ColorMap &map = _colorMaps[std::size_t(band)];
    // Which band the entries copy, in the words of "Copy as".
    menu->addSection(quillet::colorMapTitle(map.weight, map.mix));
    const std::pair<const char *, quillet::MapForm> entries[] = {
        {"Copy Polynomial Map", quillet::MapForm::Polynomial},
        {"Copy Cyclic Map", quillet::MapForm::Cyclic},
        {"Copy Exact Gradient", quillet::MapForm::Exact},
        {"Copy Cosine Palette", quillet::MapForm::Cosine},
    };
    for (const auto &[text, form] : entries)
        connect(menu->addAction(QString::fromLatin1(text)), &QAction::triggered, this,
                [this, weight = map.weight, mix = map.mix, form = form] { Q_EMIT copyRequested(weight, mix, form); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Show Diagnostics")), &QAction::triggered, this,
            [this, band] { Q_EMIT diagnosticsRequested(band); });
    return menu;
}

void GradientPreview::contextMenuEvent(QContextMenuEvent *event)
{
    if (_colorMaps.empty())
        return;
    QMenu *menu = bandMenu(bandAt(event->pos().y()));
    menu->exec(event->globalPos());
    delete menu;
}

void GradientPreview::setSimulation(quillet::VisionDeficiency type, double severity)
{
    // The shader holds the simulation only while one is chosen.
    if ((type == quillet::VisionDeficiency::None) != (_simulationType == quillet::VisionDeficiency::None))
        _reload = true;
    _simulationType = type;
    _simulationSeverity = std::clamp(severity, 0.0, 1.0);
    if (!_simulationLabel) {
        _simulationLabel = new QLabel(this);
        _simulationLabel->setObjectName(QStringLiteral("simulationLabel"));
        _simulationLabel->setAutoFillBackground(true);
        _simulationLabel->setMargin(2);
    }
    _simulationLabel->setText(QStringLiteral("Simulated: %1 %2 %")
                                  .arg(quillet::visionDeficiencyName(type))
                                  .arg(qRound(_simulationSeverity * 100.0)));
    _simulationLabel->adjustSize();
    _simulationLabel->setVisible(type != quillet::VisionDeficiency::None);
    _placeBandLabels();
    update();
}

void GradientPreview::changeColorMaps(std::vector<ColorMap> colorMaps)
{
    // The bands' names change with their spacings and mixes, which a stop
    // change leaves as they are: the labels are placed again only then.
    const auto band = [](const ColorMap &map) { return std::pair(map.weight, map.mix); };
    const bool sameBands = colorMaps.size() == _colorMaps.size()
                           && std::equal(colorMaps.begin(), colorMaps.end(), _colorMaps.begin(),
                                         [&](const ColorMap &a, const ColorMap &b) { return band(a) == band(b); });
    _colorMaps = std::move(colorMaps);
    _cyclicMaps.clear();
    _reload = true;
    if (!sameBands || _bandLabels.size() != _colorMaps.size())
        _placeBandLabels();
    update();
}

void GradientPreview::_placeBandLabels()
{
    // Each band's name at its left end, so that "the second one" is the
    // same band for everyone; hidden where the bands are too thin for it.
    while (_bandLabels.size() > _colorMaps.size()) {
        delete _bandLabels.back();
        _bandLabels.pop_back();
    }
    while (_bandLabels.size() < _colorMaps.size()) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("bandLabel%1").arg(_bandLabels.size()));
        label->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 255, 160); color: black; padding: 0px 3px; }"));
        label->setContentsMargins(0, 0, 0, 0);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        _bandLabels.push_back(label);
    }
    // Thin bands get a smaller type, down to the least that still reads.
    QFont font = this->font();
    const int rows = int(std::floor(_bandHeight()));
    for (int pixels = QFontInfo(font).pixelSize(); pixels >= LeastBandLabelPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= rows)
            break;
    }
    for (std::size_t band = 0; band < _colorMaps.size(); ++band) {
        QLabel *label = _bandLabels[band];
        const ColorMap &map = _colorMaps[band];
        label->setFont(font);
        // "Copy as"'s words, short: the band is narrow.
        label->setText(quillet::colorMapTitle(map.weight, map.mix).remove(QStringLiteral(" stops")));
        label->adjustSize();
        label->resize(label->width(), QFontMetrics(font).height());
        const auto [top, bottom] = _bandRows(int(band));
        label->move(2, top + std::max(0, (bottom - top - label->height()) / 2));
        label->setVisible(bottom - top >= label->height());
    }
    // The simulation's word at the other end, above the names.
    if (_simulationLabel) {
        _simulationLabel->move(std::max(0, width() - _simulationLabel->width() - 4), 4);
        _simulationLabel->raise();
    }
}

void GradientPreview::changeCyclicMaps(std::vector<FittedMap> cyclicMaps)
{
    _cyclicMaps = std::move(cyclicMaps);
}

kainjow::mustache::data GradientPreview::templateVariables(const std::vector<ColorMap> &colorMaps, bool simulated)
{
    using kainjow::mustache::data;
    data maps{data::type::list};
    for (const ColorMap &map : colorMaps) {
        data coefficients;
        static const std::array<std::string, 7> Names{"c0", "c1", "c2", "c3", "c4", "c5", "c6"};
        for (std::size_t i = 0; i < map.coefficients.size(); ++i)
            coefficients.set(Names[i], glslVec3(map.coefficients[i]));
        data entry;
        entry.set("weight", gradientWeightName(map.weight).toStdString());
        entry.set("mix", gradientMixName(map.mix).toStdString());
        entry.set("coefficients", coefficients);
        maps.push_back(entry);
    }
    data variables;
    variables.set("colorMaps", maps);
    variables.set("simulated", simulated ? data(data::type::bool_true) : data(data::type::bool_false));
    for (const quillet::SrgbCurve::NamedNumber &number : quillet::SrgbCurve::Numbers)
        variables.set(number.name, quillet::shortestNumberText(number.value).toStdString());
    return variables;
}

std::string GradientPreview::renderSource(const std::vector<ColorMap> &colorMaps) const
{
    return _template.render(templateVariables(colorMaps, _simulationType != quillet::VisionDeficiency::None));
}

QOpenGLFunctions_2_0 *GradientPreview::_functions()
{
    // Looked up per call: the widget gets a new context when it moves to
    // another window. The factory caches the table per context.
    auto *gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context());
    if (!gl) {
        static bool told = false;
        if (!told)
            std::cerr << "quillet: the preview needs OpenGL 2.0 with the compatibility profile\n";
        told = true;
    }
    return gl;
}

GradientPreview::~GradientPreview()
{
    _releaseGL();
    // The base class destroys the context after this destructor: its
    // aboutToBeDestroyed must not reach this object any more.
    if (QOpenGLContext *current = context())
        disconnect(current, nullptr, this, nullptr);
}

QSize GradientPreview::_deviceSize() const
{
    // The framebuffer's own size: the widget's size times the pixel ratio,
    // rounded as the toolkit rounds it when it makes the framebuffer. At a
    // ratio of 1.5 a 21 x 11 widget has 32 x 17 device pixels, every one of
    // which the rectangle must cover.
    return size() * devicePixelRatio();
}

void GradientPreview::initializeGL()
{
    // A new context, the first or after a move to another window: ids of
    // the old one mean nothing here.
    _shader = 0;
    _program = 0;
    _reload = true;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GradientPreview::_releaseGL,
            Qt::UniqueConnection);
}

void GradientPreview::_releaseGL()
{
    if ((_shader == 0 && _program == 0) || !context())
        return;
    makeCurrent();
    if (QOpenGLFunctions_2_0 *gl = _functions())
        _deleteProgram(*gl);
    doneCurrent();
    _reload = true;
}

void GradientPreview::_deleteProgram(QOpenGLFunctions_2_0 &gl)
{
    if (_shader != 0) {
        gl.glDetachShader(_program, _shader);
        gl.glDeleteShader(_shader);
    }
    if (_program != 0) {
        gl.glUseProgram(0);
        gl.glDeleteProgram(_program);
    }
    _shader = 0;
    _program = 0;
}

void GradientPreview::resizeGL(int, int)
{
    _placeBandLabels();
    // The viewport and the resolution follow at the paint.
    update();
}

void GradientPreview::_rebuild(QOpenGLFunctions_2_0 &gl)
{
    _deleteProgram(gl);
    _shader = gl.glCreateShader(GL_FRAGMENT_SHADER);
    _source = renderSource(_colorMaps);
    const char *text = _source.c_str();
    gl.glShaderSource(_shader, 1, &text, nullptr);
    gl.glCompileShader(_shader);
    GLint status = GL_FALSE;
    gl.glGetShaderiv(_shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
        writeLog(infoLog(gl, _shader, &QOpenGLFunctions_2_0::glGetShaderiv, &QOpenGLFunctions_2_0::glGetShaderInfoLog));

    _program = gl.glCreateProgram();
    gl.glAttachShader(_program, _shader);
    gl.glLinkProgram(_program);
    gl.glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
        writeLog(infoLog(gl, _program, &QOpenGLFunctions_2_0::glGetProgramiv, &QOpenGLFunctions_2_0::glGetProgramInfoLog));

    gl.glUseProgram(_program);
    _resolutionLocation = gl.glGetUniformLocation(_program, "iResolution");
    _simulationLocation = gl.glGetUniformLocation(_program, "simulation");
    _reload = false;
    ++_builds;
}

void GradientPreview::paintGL()
{
    QOpenGLFunctions_2_0 *gl = _functions();
    if (!gl)
        return;
    if (_reload)
        _rebuild(*gl);
    // Every paint: the toolkit sets a viewport of its own before each, and
    // its size is the truncated product of size and ratio, a device row or
    // column short of the framebuffer at fractional ratios.
    const QSize device = _deviceSize();
    gl->glViewport(0, 0, device.width(), device.height());
    gl->glUseProgram(_program);
    gl->glUniform2f(_resolutionLocation, GLfloat(device.width()), GLfloat(device.height()));
    // GL takes the matrix column by column.
    const auto m = quillet::deficiencyMatrix(_simulationType, _simulationSeverity);
    GLfloat columns[9];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            columns[3 * c + r] = GLfloat(m[std::size_t(r)][std::size_t(c)]);
    gl->glUniformMatrix3fv(_simulationLocation, 1, GL_FALSE, columns);
    // With the default transformations this covers the whole viewport.
    gl->glRecti(-1, -1, 1, 1);
}
