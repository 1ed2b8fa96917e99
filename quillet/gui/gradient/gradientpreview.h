#pragma once

#include "core/colorgradient.h"
#include "core/diagnostics.h"
#include "core/code/texttemplate.h"

#include <QOpenGLWidget>
#include <qopengl.h>

#include <string>
#include <utility>
#include <optional>
#include <vector>

class QContextMenuEvent;
class QLabel;
class QMenu;
class QOpenGLFunctions_2_0;

// Draws the six colour maps of a gradient with a fragment shader made from the
// template ShaderFile in the program's directory. The maps are written into
// the shader's source, so a change of maps means a new shader: it is built at
// the first paint after the change (or after the widget gets a new context),
// never at other paints. Every paint covers every device pixel of the
// widget's framebuffer with one rectangle, at any pixel ratio.
//
// The rectangle is fixed-function and the program has no vertex shader, so
// the widget needs a compatibility-profile (or OpenGL 2.x) context. Its GL
// calls go through Qt's OpenGL 2.0 function table of that context.
//
// The bands run top to bottom in the order of the maps, each a sixth of the
// height. A band's tooltip tells how faithful its map is, and how close the
// cyclic map of the same spacing and mix comes; its context menu asks for
// the band's map in each form (copyRequested), which the window copies.
class GradientPreview : public QOpenGLWidget
{
    Q_OBJECT

public:
    static constexpr auto ShaderFile = "gradientpreview.frag";

    // Fits the default gradient's maps for the first picture and reads the
    // template; throws quillet::TemplateError when the template is missing,
    // unreadable or invalid.
    explicit GradientPreview(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Widget);
    // Deletes the shader and the program in their context.
    ~GradientPreview() override;

    // Stores the maps and asks for a repaint; the shader is rebuilt at that
    // paint. Makes no GL call, so it is safe before the widget has a context.
    // The cyclic maps of other maps are dropped.
    void changeColorMaps(std::vector<ColorMap> colorMaps);
    // The gradient the maps are of: a tooltip measures its map's deltaE OK
    // against it when the map's report lacks it (allColorMaps leaves it
    // out, for the stop change's sake).
    void setGradient(const ColorGradient &gradient);
    // The cyclic maps of the same gradient, in the same order, for the
    // tooltips.
    void changeCyclicMaps(std::vector<FittedMap> cyclicMaps);
    // The gradient's blend, which the band tooltips name when it is not
    // the default.
    void setBlend(const quillet::Blend &blend) { _blend = blend; }
    const quillet::Blend &blend() const { return _blend; }
    // Draws the bands as they look with a colour-vision deficiency, and
    // says so over them ("Simulated: deuteranopia 100 %"); None draws them
    // as they are.
    void setSimulation(quillet::VisionDeficiency type, double severity);
    quillet::VisionDeficiency simulationType() const { return _simulationType; }
    double simulationSeverity() const { return _simulationSeverity; }
    QLabel *simulationLabel() const { return _simulationLabel; }
    // The bands' names, top to bottom, each on its band, in type no smaller
    // than this.
    static constexpr int LeastBandLabelPixels = 8;
    const std::vector<QLabel *> &bandLabels() const { return _bandLabels; }

    // What the tooltip over a band says: the map's summary, then
    //   Cyclic map: largest deviation 16.52/255
    // when the cyclic maps are known.
    QString bandSummary(int band) const;
    // The band's context menu: "Copy Polynomial Map", "Copy Cyclic Map",
    // "Copy Exact Gradient". The caller owns it.
    QMenu *bandMenu(int band);

    // The shader source for these maps: the template rendered with the one
    // variable "colorMaps".
    std::string renderSource(const std::vector<ColorMap> &colorMaps) const;

    // "colorMaps" as the template sees it: a list of maps, each with
    //   weight        Unweighted, RGB or Oklab
    //   mix           RGB or Oklab
    //   coefficients  c0 .. c6, each a GLSL literal vec3(r, g, b) written
    //                 with the shortest round-trip float texts, exactly as
    //                 a copied colour-map function writes them
    static kainjow::mustache::data templateVariables(const std::vector<ColorMap> &colorMaps, bool simulated = false);

    // The maps drawn, and their cyclic maps (for the tooltips).
    const std::vector<ColorMap> &colorMaps() const { return _colorMaps; }
    const std::vector<FittedMap> &cyclicMaps() const { return _cyclicMaps; }
    // Whether the shader is rebuilt at the next paint.
    bool reload() const { return _reload; }
    // The GL objects of the shader built last, 0 before any; its source.
    GLuint shader() const { return _shader; }
    GLuint program() const { return _program; }
    GLint resolutionLocation() const { return _resolutionLocation; }
    const std::string &source() const { return _source; }
    // How many shaders have been built; for diagnostics and tests.
    int builds() const { return _builds; }

    // The band under the point y of the widget, 0 at the top.
    int bandAt(int y) const;

Q_SIGNALS:
    // The band's map in this form, as GLSL, is wanted on the clipboard.
    void copyRequested(GradientWeight weight, GradientMix mix, quillet::MapForm form);
    // "Show Diagnostics" of a band (its index, top to bottom).
    void diagnosticsRequested(int band);

protected:
    // A tooltip names the map under the pointer and says how faithful it is
    // (its fit report, computed with the maps).
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Forgets the shader and program ids of any earlier context and rebuilds
    // at the next paint; before a context goes, its objects are deleted.
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // The shader's: height / bands, in logical pixels; row y belongs to band
    // floor((y + 0.5) / bandHeight).
    double _bandHeight() const;
    // The rows of a band: from top up to, not including, bottom.
    std::pair<int, int> _bandRows(int band) const;
    void _placeBandLabels();
    QOpenGLFunctions_2_0 *_functions();
    QSize _deviceSize() const;
    void _rebuild(QOpenGLFunctions_2_0 &gl);
    void _deleteProgram(QOpenGLFunctions_2_0 &gl);
    void _releaseGL();

    bool _reload;
    std::vector<ColorMap> _colorMaps;
    std::vector<FittedMap> _cyclicMaps;
    quillet::Blend _blend;
    GLint _resolutionLocation;
    GLint _simulationLocation = -1;
    quillet::VisionDeficiency _simulationType = quillet::VisionDeficiency::None;
    double _simulationSeverity = 1.0;
    QLabel *_simulationLabel = nullptr;
    std::vector<QLabel *> _bandLabels;
    std::optional<ColorGradient> _gradient;
    GLuint _shader;
    GLuint _program;
    std::string _source;
    quillet::TemplateEnvironment _environment;
    quillet::TextTemplate _template;
    int _builds = 0;
};
