/// @file
/// Scene: what a drawing context looks like, as primitives that any picture
/// draws: SVG (exview), a QPainter or a GDI device context (the dialog's
/// preview). This is the one description of how the records are drawn; the
/// pictures only put it into their own terms.
///
/// The scene holds drawing coordinates, y up; a picture maps them to its
/// pixels (FitBox), strokes them with the layer's width in pixels and draws the
/// few things of a fixed size in pixels at that size (PixelSizes).
///
/// How the records become primitives:
/// - Colours are RGB values r + 256 g + 65536 b, resolved per primitive: lines,
///   texts, points and marks their pen colour through the library's pen colour
///   table (TJGdata::ColRGB: 1..9 and 101..116; other numbers black), solids their
///   stored RGB value when their pen colour is 10, else their pen colour.
///   Anything else in colour 10 gets one brown (kColour10), since the store
///   keeps the RGB value of colour 10 only with solids. A grey layer (the
///   host's drawing under an answer) is all kGreyStroke, its solids kGreyFill.
/// - Line types 2..9 are dashes of a few pixels (DashPattern), the others
///   solid. Line widths are not drawn: a layer has one stroke width in pixels
///   (Layer::strokePx), by its role.
/// - Arcs: the circle of radius cr is run counterclockwise from the angle sa to
///   ea (degrees; equal angles give the whole curve), then flattened by he along
///   its own y axis and tilted by ka about the centre. So the point of the angle
///   t is centre + rotate(ka) (cr cos t, he cr sin t): sa and ea are the
///   ellipse's parameter angles, measured from its tilted major axis.
/// - Arc solids, with sa and da as start and end angle like an arc: "sc" a
///   sector (to the centre), "se" a segment (closed by the chord), "so" and "sg"
///   a ring sector between the inner radius ri and cr, filled even-odd. Solids
///   of three and four corners are filled polygons; one of two points has no
///   area and is a line PixelSizes::solidLine wide.
/// - Texts stand in the box that the library gives them (TJGdata::TextBox(),
///   whose geometry TCadEntText describes: direction, base-point codes,
///   vertical writing, sizes in paper millimetres), turned with their
///   direction; 0 degrees is upright on the page. Each character is placed on
///   its own: in one line (kinds 0, 2..9) at its advance along the base line,
///   half-width characters taking half; in vertical writing (kind 1, "cv")
///   upright and centred down the column. The text drawn is the one written
///   (TJGdata::OneLine()).
/// - Point marks: the mark characters of the codes 1..11 (kMarkGlyphs), others
///   a small cross, 2 paper mm high times |bai|, centred on the point and
///   pointing along ang: the triangles (1, 6, 11) with their tip, the others
///   (the > of code 9 with its point) turned by ang.
/// - Points are dots, block insertions a small diamond with the block's name
///   beside it, at the fixed sizes of PixelSizes.
/// - Lines of one polyline that follow each other in the store become one
///   polyline primitive.
/// - Entities that cannot be drawn, with coordinates that are not finite or
///   lie beyond +-1e307 (where a picture's sizes would overflow), are left out
///   of the primitives and the extent, and counted.
/// - Paper millimetres become drawing units through the layer group's scale,
///   except in a file that carries "bz", whose coordinates are paper
///   millimetres already. An answer over its host is drawn in the host's units
///   (AnswerLayer).
/// - The host's indicated points (P1, P2 in an overlay) are a ring with four
///   ticks that leave the point itself free and the label "P1", "P2" below, in
///   kIndicatedRGB at the fixed sizes of PixelSizes, drawn over the host's
///   drawing and under an answer. In the pane they also keep out of the
///   answer's marks and texts (ScenePaint.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <leadernote/CadGaibu.h>

/// A drawing context as primitives that any picture draws (Scene.h), and their painting
/// through a small canvas (ScenePaint.h).
namespace leadernote::scene {

/// A point of the drawing.
struct Pt {
    double x = 0.0;  ///< x, drawing units (pixels in a canvas)
    double y = 0.0;  ///< y, drawing units, up (pixels in a canvas, down)
};

/// Coordinates beyond this (in drawing units) cannot be drawn: the sizes and
/// distances that a picture computes from them would overflow.
inline constexpr double kMaxCoord = 1e307;
/// Height of a point mark at scale 1, paper millimetres.
inline constexpr double kMarkMm = 2.0;
/// The mark characters of the point-mark codes 1..11 (index code - 1), which
/// the dialog offers as its end marks too. The first and the last are the
/// same character, told apart by position.
inline constexpr const char16_t* kMarkGlyphs[11] = {
    u"\u25B3", u"\u25A1", u"\uFF2F", u"\u25CB", u"\u25A0", u"\u25B2",
    u"\u25CF", u"\uFF5E", u"\uFF1E", u"\uFF0F", u"\u25B3",
};

/// Sizes of what a picture draws at a fixed size in pixels, whatever its scale.
struct PixelSizes {
    double dot;          ///< radius of a point
    double blockMark;    ///< half the diagonal of a block insertion's diamond
    double blockName;    ///< height of the block's name
    double blockNameAt;  ///< the name's start this far right of and above the point
    double solidLine;    ///< width of a solid of two points
    double ring;         ///< radius of an indicated point's ring
    double ringLine;     ///< width of the ring's line
    double tick;         ///< the four ticks run from the ring to this far from the point
    double tickLine;     ///< width of the ticks
    double label;        ///< height of the point's label "P1", "P2"
    double labelDrop;    ///< the label's base line this far below the lower tick's end
};
/// Exview's pictures, a thousand pixels and more, which a browser mostly shows
/// scaled down to its window, so that their indicated points are larger than
/// the pane's (kPanePixels) to stand out there.
/// In the order of the fields: dot, blockMark, blockName, blockNameAt,
/// solidLine, ring, ringLine, tick, tickLine, label, labelDrop.
inline constexpr PixelSizes kPicturePixels{2.5, 5.0, 11.0, 7.0, 3.0, 9.0, 1.5, 15.0, 1.0, 15.0, 13.0};

/// The preview pane's sizes: those of any picture, and the layout of the pane
/// around its picture, with its magnified details of the leader's ends.
struct PanePixelSizes : PixelSizes {
    double ringGap;          ///< an indicated point's ring runs this far outside a mark on the point
    double ringMax;          ///< rings grow around marks up to this radius; larger marks cover the ring
    double inset;            ///< the picture's white area this far inside the pane's edges
    double margin;           ///< the picture fitted this far inside its white area
    double room;             ///< room around the leader and its points, a share of the larger side
    double reasonText;       ///< height of the reasons' text
    double reasonLine;       ///< height of one line of the reasons
    int32_t reasonLines;     ///< lines kept for the reasons at least, so that the picture stays put
    double legibleMark;      ///< a mark drawn smaller than this gets a detail
    double legibleText;      ///< a text drawn lower than this gets a detail
    double detailMark;       ///< the mark's height aimed at in its detail
    double detailText;       ///< the text's height aimed at in its detail
    double detailHeight;     ///< height of the details' row
    double detailMarkWidth;  ///< width of the mark's detail, at the row's left
    double detailGap;        ///< between the mark's detail and the text's
    double detailMargin;     ///< what a detail shows stays this far inside it
    double factorText;       ///< height of a detail's factor 「×8」
    double factorLine;       ///< the line of the factors, above the details' row
    double maxFactor;        ///< a detail magnifies this much at most
};
/// The dialog's preview pane, a small picture seen pixel for pixel. In the
/// order of the fields: dot, blockMark, blockName, blockNameAt, solidLine,
/// ring, ringLine, tick, tickLine, label, labelDrop; then ringGap ... maxFactor.
inline constexpr PanePixelSizes kPanePixels{{2.5, 5.0, 11.0, 7.0, 3.0, 6.0, 1.0, 10.0, 1.0, 11.0, 11.0},
                                            2.0,
                                            40.0,
                                            4.0,
                                            12.0,
                                            0.25,
                                            12.0,
                                            15.0,
                                            2,
                                            16.0,
                                            11.0,
                                            32.0,
                                            30.0,
                                            92.0,
                                            92.0,
                                            4.0,
                                            4.0,
                                            11.0,
                                            14.0,
                                            1000.0};

/// Colours of what has no colour of its own, RGB r + 256 g + 65536 b.
///@{
inline constexpr int32_t kGreyStroke = 0xA6A6A6;    // lines, texts, points and marks of a grey layer
inline constexpr int32_t kGreyFill = 0xD9D9D9;      // solids of a grey layer
inline constexpr int32_t kColour10 = 0x336699;      // colour 10 on other than a solid (#996633)
inline constexpr int32_t kIndicatedRGB = 0x0000E0;  // the indicated points (#e00000)
///@}

/// Both coordinates are finite and within kMaxCoord.
bool Drawable(Pt p);

/// A box of the drawing; empty until a point is added.
struct Box {
    /// The lower left corner (x1, y1) and the upper right one (x2, y2).
    ///@{
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = std::numeric_limits<double>::infinity();
    double x2 = -std::numeric_limits<double>::infinity();
    double y2 = -std::numeric_limits<double>::infinity();
    ///@}
    bool bad = false;  ///< a point was not Drawable (and was not added)
    /// Widens the box to hold p; a point that is not Drawable sets `bad` instead.
    void Add(Pt p);
    /// Nothing was added.
    bool Empty() const { return !(x1 <= x2 && y1 <= y2); }
};

/// Both boxes hold something and meet (touching counts).
bool Overlaps(const Box& a, const Box& b);
/// The box, or one that is neither empty nor a single point: an empty box
/// becomes (0, 0)-(100, 100), a point or a box of no size a square around it.
Box Widened(Box b);

// ---- shapes ----

/// A straight line from a to b: a line, a dimension's line.
struct Segment {
    Pt a;  ///< from
    Pt b;  ///< to
};
/// The lines of one polyline, as runs of connected points (a run starts
/// where a line does not begin at the end of the one before).
struct Polyline {
    std::vector<std::vector<Pt>> runs;  ///< each run's points in order
};
/// A whole circle.
struct Circle {
    Pt centre;       ///< the centre
    double r = 0.0;  ///< radius, not negative
};
/// An arc of an ellipse (see the arcs above): from the parameter angle
/// `from` counterclockwise over `span` degrees (0 < span <= 360).
struct EllipseArc {
    Pt centre;  ///< the centre
    /// Radius r, flatness he, tilt ka (degrees), start angle `from` and `span` (degrees).
    ///@{
    double r = 0.0, he = 1.0, ka = 0.0, from = 0.0, span = 360.0;
    ///@}
};
/// One character of a text run: its code units text[pos .. pos + len) and
/// its place in the run's frame (x along the text's direction, y across it,
/// drawing units, from the box's corner): the left end of its base line, or
/// in vertical writing the middle of its base line.
struct TextChar {
    /// Its first code unit and how many it has (2 for a surrogate pair).
    ///@{
    uint32_t pos = 0, len = 0;
    ///@}
    /// Its place in the run's frame.
    ///@{
    double x = 0.0, y = 0.0;
    ///@}
};
/// A text laid out in its box.
struct TextRun {
    std::u16string text;          ///< the text as written (TJGdata::OneLine())
    std::vector<TextChar> chars;  ///< its characters in order
    Pt corner;                    ///< the box's lower left corner: x = y = 0 of the text's frame
    double angle = 0.0;           ///< the frame's x axis, degrees counterclockwise from +x
    double height = 0.0;          ///< character height, drawing units (not negative)
    double sx = 1.0;              ///< horizontal glyph scale: character width / height
    /// The box's width and height, drawing units (TCadTextBox::w, TCadTextBox::h).
    ///@{
    double w = 0.0, h = 0.0;
    ///@}
    bool vertical = false;  ///< vertical writing (kind 1), else one line
    int32_t textKind = 0;   ///< the record's text kind 0..9
    /// The drawing point of (x, y) in the text's frame.
    Pt FramePoint(double x, double y) const;
    /// The sine and cosine of the frame's angle, for many FramePoint(x, y, turn) of one text.
    struct Turn {
        double s = 0.0;  ///< sine
        double c = 1.0;  ///< cosine
    };
    /// The frame's turn, FramePoint's: the same point as FramePoint(x, y) from FramePoint(x, y, Turned()).
    Turn Turned() const;
    /// FramePoint(x, y) with the turn given.
    Pt FramePoint(double x, double y, Turn turn) const {
        return {corner.x + x * turn.c - y * turn.s, corner.y + x * turn.s + y * turn.c};
    }
    /// The code units of one character.
    std::u16string_view Char(const TextChar& c) const {
        return std::u16string_view(text).substr(c.pos, c.len);
    }
};
/// A point mark: its character (empty: a cross of two strokes) `size` high,
/// centred on `at`. `angle` is the mark's angle; the upright character turned
/// by `glyphAngle` points along it.
struct MarkGlyph {
    Pt at;              ///< the point
    double size = 0.0;  ///< drawing units
    /// The mark's angle and the character's turn, degrees.
    ///@{
    double angle = 0.0, glyphAngle = 0.0;
    ///@}
    int32_t code = 0;      ///< the mark's kind code
    std::u16string glyph;  ///< its character (MarkChar()); empty for a cross
};
/// A point, drawn a few pixels wide.
struct Dot {
    Pt at;  ///< the point
};
/// A block insertion: a small diamond a few pixels wide at its point and the
/// block's name beside it.
struct BlockInsert {
    Pt at;                ///< the insertion point
    std::u16string name;  ///< the block's name
};
/// A solid of two points: no area, drawn as a thick line.
struct SolidLine {
    Pt a;  ///< one point
    Pt b;  ///< the other
};
/// A solid of three or four corners.
struct Polygon {
    std::vector<Pt> pts;  ///< the corners in order
};
/// An arc solid "sc" (to the centre) or "se" (chord true: closed by its chord).
struct Sector {
    Pt centre;  ///< the centre
    /// Radius, flatness, tilt, start angle and span, as EllipseArc.
    ///@{
    double r = 0.0, he = 1.0, ka = 0.0, from = 0.0, span = 360.0;
    ///@}
    bool chord = false;  ///< closed by its chord ("se"), else to the centre ("sc")
};
/// An arc solid "so" or "sg": the ring sector between ri and r (a whole
/// ring when span is 360), filled even-odd.
struct Ring {
    Pt centre;  ///< the centre
    /// Outer radius r, inner radius ri, flatness, tilt, start angle and span, as EllipseArc.
    ///@{
    double r = 0.0, ri = 0.0, he = 1.0, ka = 0.0, from = 0.0, span = 360.0;
    ///@}
};

/// What one primitive draws: one of the shapes above.
using Shape = std::variant<Segment, Polyline, Circle, EllipseArc, TextRun, MarkGlyph, Dot, BlockInsert,
                           SolidLine, Polygon, Sector, Ring>;

/// One thing to draw.
struct Primitive {
    int32_t kind = 0;    ///< kind code of the entity it shows (kEntLine ...)
    int32_t entity = 0;  ///< the entity's position in EntNo (a polyline: its first line's)
    /// Colour: the stroke of segments, polylines, circles, arcs, a mark's cross, a block's
    /// diamond and a solid line; the fill of texts, mark characters, dots, block names and solids.
    int32_t rgb = 0;
    /// The entity's line type (DashPattern) for segments, polylines, circles, arcs and block
    /// diamonds; 1 (solid) for the rest.
    int32_t lineType = 1;
    Shape shape;  ///< what is drawn
};

/// Dash pattern of a line type, in pixels (approximate patterns; 1 and
/// unknown numbers are solid: empty).
std::span<const double> DashPattern(int32_t lineType);

/// Which part of a picture a layer is.
enum class Role {
    File,    ///< the one file of a picture, in colour
    Host,    ///< the host's drawing under an answer, in grey
    Answer,  ///< a command's answer over the host's drawing, in colour
};

/// A layer's primitives: a vector of them whose copies share the elements
/// until one copy is changed (copy on write), so that a picture built again
/// and again over the same host's layer (the preview, at each key) carries
/// that layer without copying its primitives. Reading (the const members)
/// never copies; any member that can change the elements first gives this
/// list elements of its own. A reference or iterator taken from a
/// non-const list is valid until the list is copied or changed.
class Primitives {
public:
    ///@{
    /// As std::vector<Primitive>'s.
    using value_type = Primitive;
    using size_type = std::size_t;
    using const_iterator = std::vector<Primitive>::const_iterator;
    using iterator = std::vector<Primitive>::iterator;
    ///@}

    ///@{
    /// Empty, or the elements of a vector or a list, taken over.
    Primitives() = default;
    Primitives(std::vector<Primitive> v) { *this = std::move(v); }  // NOLINT: a vector converts
    Primitives(std::initializer_list<Primitive> l) : Primitives(std::vector<Primitive>(l)) {}
    Primitives& operator=(std::vector<Primitive> v) {
        v_ = v.empty() ? nullptr : std::make_shared<std::vector<Primitive>>(std::move(v));
        return *this;
    }
    Primitives& operator=(std::initializer_list<Primitive> l) { return *this = std::vector<Primitive>(l); }
    ///@}

    ///@{
    /// Reading.
    size_type size() const { return v_ ? v_->size() : 0; }
    bool empty() const { return size() == 0; }
    const Primitive& operator[](size_type i) const { return (*v_)[i]; }
    const Primitive& at(size_type i) const { return Read().at(i); }
    const Primitive& front() const { return Read().front(); }
    const Primitive& back() const { return Read().back(); }
    const_iterator begin() const { return Read().begin(); }
    const_iterator end() const { return Read().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    /// Whether the two lists share their elements.
    bool SharesWith(const Primitives& o) const { return v_ && v_ == o.v_; }
    ///@}

    ///@{
    /// Changing: the elements become this list's own first.
    Primitive& operator[](size_type i) { return Own()[i]; }
    Primitive& at(size_type i) { return Own().at(i); }
    Primitive& front() { return Own().front(); }
    Primitive& back() { return Own().back(); }
    iterator begin() { return Own().begin(); }
    iterator end() { return Own().end(); }
    void push_back(Primitive p) { Own().push_back(std::move(p)); }
    template <typename... A>
    Primitive& emplace_back(A&&... a) {
        return Own().emplace_back(std::forward<A>(a)...);
    }
    template <typename It>
    iterator insert(const_iterator pos, It first, It last) {
        const auto at = pos - begin();
        std::vector<Primitive>& v = Own();
        return v.insert(v.begin() + at, first, last);
    }
    void reserve(size_type n) { Own().reserve(n); }
    void clear() { v_.reset(); }
    ///@}

private:
    std::shared_ptr<std::vector<Primitive>> v_;
    const std::vector<Primitive>& Read() const {
        static const std::vector<Primitive> none;
        return v_ ? *v_ : none;
    }
    std::vector<Primitive>& Own() {
        if (!v_) v_ = std::make_shared<std::vector<Primitive>>();
        else if (v_.use_count() > 1) v_ = std::make_shared<std::vector<Primitive>>(*v_);
        return *v_;
    }
};

/// The primitives of one drawing context.
struct Layer {
    Role role = Role::File;        ///< which part of the picture
    bool grey = false;             ///< drawn in kGreyStroke and kGreyFill
    double strokePx = 1.2;         ///< suggested stroke width, pixels
    Primitives items;              ///< in the store's order
    Box extent;                    ///< of every entity that can be drawn (empty: none)
    int32_t leftOut = 0;           ///< entities that cannot be drawn
    int32_t entities = 0;          ///< entities in the store
    bool colour10 = false;         ///< not grey, and something but a solid is in colour 10
};

/// An indicated point of the host, marked with its number; drawn only where
/// it is Drawable.
struct IndicatedPoint {
    int32_t no = 0;  ///< its number, 1 to 99
    Pt at;           ///< where it lies
};

/// Layers from the bottom up, and the indicated points (drawn over a host
/// layer and under an answer).
struct Scene {
    std::vector<Layer> layers;           ///< bottom up
    std::vector<IndicatedPoint> points;  ///< the indicated points shown
    Box extent;                          ///< of every layer and the points
};

/// The layer of g's stored entities in EntNo order. With `within`, only the
/// entities whose box meets it are drawn (the extent and the count left out
/// are of every entity still).
Layer DrawLayer(const TJGdata& g, Role role, const Box* within = nullptr);

/// A drawing context's entities by place, for drawing small parts of it many
/// times (the host's drawing around a leader being typed): each entity's box,
/// as DrawLayer finds it, in a grid of cells over the extent, with the extent
/// and the count of entities that cannot be drawn. Built once, in one pass
/// over the store; the context must not change while the index is used.
class HostIndex {
public:
    HostIndex() = default;
    /// The index of g's entities as they are now.
    explicit HostIndex(const TJGdata& g);
    /// The positions in EntNo, ascending, of the entities whose box may meet
    /// `within`: every one whose box does, and a few whose box lies within a
    /// rounding of a float of it.
    std::vector<int32_t> Near(const Box& within) const;
    const Box& Extent() const { return extent_; }   ///< of every entity that can be drawn
    int32_t LeftOut() const { return leftOut_; }    ///< entities that cannot be drawn
    int32_t Entities() const { return entities_; }  ///< entities in the store

private:
    // An entity's box as floats rounded outwards.
    struct Cell {
        float x1, y1, x2, y2;
    };
    Box extent_;
    int32_t leftOut_ = 0, entities_ = 0;
    int32_t nx_ = 0, ny_ = 0;
    double cellW_ = 1.0, cellH_ = 1.0;
    std::vector<int32_t> ids_;        // the entities with a box, ascending
    std::vector<Cell> boxes_;         // their boxes, as ids_
    std::vector<int32_t> cellStart_;  // the cell c holds members_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<int32_t> members_;    // indices into ids_, ascending within a cell
    std::vector<int32_t> large_;      // indices into ids_ of boxes over many cells, in no cell
    int32_t CellX(double x) const;
    int32_t CellY(double y) const;
};

/// The host's layer as DrawLayer(g, Role::Host, &within) draws it, found
/// through the index of g: only the entities near `within` are visited.
Layer DrawLayer(const TJGdata& g, const HostIndex& index, const Box& within);

/// The same layer made a part at a time, so that a view which must keep each
/// repaint short can build a large one over several: each Step() draws the
/// next entities until about `budget` units of work are done (a text or a
/// dimension kHostTextCost, any other entity 1), and says whether the layer
/// is complete; Take() gives it then, the very layer DrawLayer(g, index,
/// within) gives. g and the index must stay as they are until then.
class HostLayerBuild {
public:
    /// The units a text or a dimension costs a step (its layout).
    static constexpr std::size_t kHostTextCost = 4;
    /// A build of the layer of g's entities near `within`, nothing drawn yet.
    HostLayerBuild(const TJGdata& g, const HostIndex& index, const Box& within);
    ~HostLayerBuild();
    /// Moves the build; what was drawn goes with it.
    HostLayerBuild(HostLayerBuild&&) noexcept;
    /// Moves the build; what was drawn goes with it.
    HostLayerBuild& operator=(HostLayerBuild&&) noexcept;
    /// Draws on; true when every entity near `within` is drawn.
    bool Step(std::size_t budget);
    /// Whether every entity near `within` is drawn.
    bool Done() const;
    /// The box the layer is made for.
    const Box& Within() const;
    /// The layer, once Done(); the build is empty afterwards.
    Layer Take();

private:
    struct State;
    std::unique_ptr<State> s_;
};
/// The layer of an answer read over its host (TakeHostSettings) in the host's
/// units. An answer that carries "bz" over a host without it gives paper
/// millimetres: each entity is scaled by its layer group's scale
/// (TJGdata::LGrpPaperScale() of the host), and by its inverse the other way
/// round; with "bz" in both or neither, as DrawLayer draws it.
Layer AnswerLayer(const TJGdata& host, const TJGdata& answer);
/// g's indicated points that the host gave, by number.
std::vector<IndicatedPoint> GivenPoints(const TJGdata& g);
/// The host's points 1 and 2, given or not (an answer is built from both).
std::vector<IndicatedPoint> LeaderPoints(const TJGdata& host);
/// One file in its colours with the points it gives.
Scene DrawingScene(const TJGdata& g);
/// The host's entities in grey (only those meeting `hostWithin`, if given),
/// the answer's in colour in the host's units (AnswerLayer), the host's points 1 and 2.
Scene OverlayScene(const TJGdata& host, const TJGdata& answer, const Box* hostWithin = nullptr);
/// The same with the answer's layer drawn already (AnswerLayer).
Scene OverlayScene(const TJGdata& host, Layer answer, const Box* hostWithin = nullptr);
/// The same with the host's entities that meet `hostWithin` found through
/// the index of host.
Scene OverlayScene(const TJGdata& host, const HostIndex& index, Layer answer, const Box& hostWithin);
/// The same with both layers drawn already (the host's with Role::Host).
Scene OverlayScene(const TJGdata& host, Layer hostLayer, Layer answer);

/// The point of an arc or arc solid at the angle t (degrees); see above.
Pt EllipsePoint(double cx, double cy, double r, double he, double ka, double t);
/// Counterclockwise span from sa to ea in degrees, in (0, 360]; equal angles
/// (modulo 360) give 360, the whole curve.
double ArcSpan(double sa, double ea);
/// The mark character of a point-mark code 1..11 (kMarkGlyphs), or empty for a
/// code without one.
std::u16string MarkChar(int32_t cod);

/// Gives a context everything the host sent but its entities: the drawing's
/// settings (text styles, layer-group scales, ...), the current values, the
/// indicated points and the layers. A context that then reads a command's
/// answer measures it as the host will (the answer repeats only some of it);
/// one that queues a command's records writes them as the command would.
/// Whether coordinates are paper millimetres ("bz") is not taken: each file
/// says so itself.
void TakeHostSettings(const TJGdata& host, TJGdata& g);

/// A box shown in a pane: k pixels per drawing unit, the box's top left
/// corner at the pixel (left, top), y up (pixels count down).
struct Fit {
    Box box;         ///< the box shown (Widened)
    double k = 1.0;  ///< pixels per drawing unit
    /// The pixel of the box's top left corner.
    ///@{
    double left = 0.0, top = 0.0;
    ///@}
    /// The pixel of a drawing point.
    Pt ToPixel(Pt p) const { return {left + k * (p.x - box.x1), top + k * (box.y2 - p.y)}; }
};
/// Fits the box (Widened) into a pane of width × height pixels with at least
/// `margin` pixels on every side, centred, the drawing's orientation kept. A
/// pane with no room inside its margins gets the box across its whole size.
Fit FitBox(const Box& box, double width, double height, double margin);

}  // namespace leadernote::scene
