// The dialog's preview: QueueLeader into a scratch context, read back, drawn.
#include "Preview.h"

#include <atomic>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include <leadernote/Trig.h>

namespace {

namespace sc = leadernote::scene;
constexpr const sc::PanePixelSizes& kPx = sc::kPanePixels;

// The leader's layer for the values v: what OK would write, queued by the
// same code, read back as the host reads the answer and drawn in the host's
// units.
sc::Layer LeaderLayer(const TJGdata& host, const TLeaderValues& v) {
    TJGdata scratch;
    sc::TakeHostSettings(host, scratch);
    scratch.Zusun = host.Zusun;  // the points' units, as OK takes them
    scratch.S_Init();
    QueueLeader(scratch, v);

    // The answer's numbers carry the user's decimal separator, which the
    // host reads in the same number settings; the library's reader takes "."
    // only, so the separator is turned back in what comes before a record's
    // text (its opening double quote).
    TJGdata answer;
    sc::TakeHostSettings(host, answer);
    const char16_t sep = leadernote::platform::DecimalSeparator();
    const std::size_t n = static_cast<std::size_t>(std::max(scratch.t_MemN, 0));
    for (std::size_t i = 0; i < n; ++i) {
        std::u16string line = scratch.t_Mem[i];
        if (sep != u'.')
            for (std::size_t k = 0; k < line.size() && line[k] != u'"'; ++k)
                if (line[k] == sep) line[k] = u'.';
        answer.ParseTempLine(line);
    }
    return sc::AnswerLayer(host, answer);
}

// Every value that OK would refuse put right, each on its own: what is drawn
// is written with finite numbers only.
TLeaderValues Drawable(const TJGdata& host, TLeaderValues v) {
    if (!MarkScaleFits(host, v.markScale)) v.markScale = 1.0;
    if (!DistanceFits(host, v)) v.distance = 0.0;
    if (!TextStyleFits(host, v)) v.text.clear();
    return v;
}

// Every refusal that holds, in OK's order: each checked with the values
// before it put right, as OK would check it once they are.
std::vector<std::u16string> Refusals(const TJGdata& host, const TLeaderValues& v) {
    std::vector<std::u16string> out;
    TLeaderValues w = v;
    if (!ScaleAccepted(w.markScale)) {
        out.push_back(RefusalReason(TLeaderRefusal::Scale));
        w.markScale = 1.0;
    }
    if (!DistanceFits(host, w)) {
        out.push_back(RefusalReason(TLeaderRefusal::Distance));
        w.distance = 0.0;
    }
    if (StripSpaces(w.text).empty()) out.push_back(RefusalReason(TLeaderRefusal::Text));
    if (!TextStyleFits(host, w)) out.push_back(RefusalReason(TLeaderRefusal::Style));
    return out;
}

// ---- the pane's layout ----

// The first mark and text of the leader's layer.
struct Ends {
    const sc::MarkGlyph* mark = nullptr;
    const sc::TextRun* text = nullptr;
    sc::Pt p2;
};
// How far the point q lies from the box of text t.
double DistanceToText(const sc::TextRun& t, sc::Pt q) {
    double s = 0.0, c = 1.0;
    SinCosZ(t.angle * kPi / 180.0, s, c);
    const double dx = q.x - t.corner.x, dy = q.y - t.corner.y;
    const double x = dx * c + dy * s, y = -dx * s + dy * c;
    return std::hypot(x - std::clamp(x, 0.0, t.w), y - std::clamp(y, 0.0, t.h));
}

// The first mark of the leader's layer, and of its texts the line nearest P2:
// the one on the shoulder line (the last of a note standing on it, the first
// of a split one), or the number of a balloon.
Ends FindEnds(const TPreview& p) {
    Ends e;
    for (const sc::IndicatedPoint& ip : p.scene.points)
        if (ip.no == 2) e.p2 = ip.at;
    double nearest = HUGE_VAL;
    for (const sc::Layer& l : p.scene.layers) {
        if (l.role != sc::Role::Answer) continue;
        for (const sc::Primitive& q : l.items) {
            if (!e.mark) e.mark = std::get_if<sc::MarkGlyph>(&q.shape);
            if (const sc::TextRun* t = std::get_if<sc::TextRun>(&q.shape)) {
                const double far = DistanceToText(*t, e.p2);
                if (!e.text || far < nearest) {
                    e.text = t;
                    nearest = far;
                }
            }
        }
    }
    return e;
}

// Width of a text of `size` pixels, estimated as the pane's gothic face sets
// it: half-width characters half an em, the others a whole one.
double TextWidthPx(std::u16string_view s, double size) {
    double w = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xDC00 && c < 0xE000) continue;  // the second half of a pair
        w += (c < 0x0100 || (c >= 0xFF61 && c <= 0xFF9F)) ? 0.5 : 1.0;
    }
    return w * size;
}

// The reasons joined by an ideographic space, broken into lines of at most
// `width` pixels between reasons, and inside a reason too long for a line.
std::vector<std::u16string> ReasonLines(const std::vector<std::u16string>& reasons, double width) {
    std::vector<std::u16string> lines;
    std::u16string line;
    const auto fits = [&](std::u16string_view s) { return TextWidthPx(s, kPx.reasonText) <= width; };
    for (const std::u16string& r : reasons) {
        const std::u16string joined = line.empty() ? r : line + u"\u3000" + r;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        for (std::size_t i = 0; i < r.size();) {
            const std::size_t n = (r[i] >= 0xD800 && r[i] < 0xDC00 && i + 1 < r.size()) ? 2 : 1;
            const std::u16string next = line + r.substr(i, n);
            if (!line.empty() && !fits(next)) {
                lines.push_back(std::move(line));
                line = r.substr(i, n);
            } else {
                line = next;
            }
            i += n;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::u16string FactorLabel(double factor) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, factor);
    std::u16string s = u"\u00D7";
    s.append(buf, r.ptr);
    return s;
}

// A fit of k pixels per drawing unit with the drawing's point `centre` in
// the middle of the area.
sc::Fit CentredFit(const TPaneRect& a, double k, sc::Pt centre) {
    sc::Fit f;
    f.k = k;
    const double hw = a.width / 2.0 / k, hh = a.height / 2.0 / k;
    f.box = sc::Box{centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
    f.left = a.left;
    f.top = a.top;
    return f;
}

// The factor that makes a size drawn `shown` pixels at least `want` pixels
// (the next whole factor up) where it then stays within `most` pixels, else
// the largest that keeps it within them; at most maxFactor.
double ChooseFactor(double shown, double want, double most) {
    if (!(shown > 0.0)) return kPx.maxFactor;
    double f = DetailFactor(want / shown);
    if (f * shown < want) {
        const double up = DetailFactorAbove(f);
        if (up * shown <= most) f = up;
    }
    if (f * shown > most) f = DetailFactor(most / shown);
    return std::min(f, kPx.maxFactor);
}

// The end mark with P1, the mark detailMark high where the ring around it
// and its ticks fit.
TPreviewDetail MarkDetail(const sc::MarkGlyph& m, const TPaneRect& area, double k) {
    const double inner = std::min(area.width, area.height) - 2 * kPx.detailMargin;
    const double ringFits = (inner / 2 - kPx.ringGap - (kPx.tick - kPx.ring)) / sc::kMarkReach;
    const double shown = k * std::fabs(m.size);
    TPreviewDetail d;
    d.end = TPreviewDetail::End::Mark;
    d.area = area;
    d.factor = ChooseFactor(shown, kPx.detailMark, ringFits);
    d.fit = CentredFit(area, k * d.factor, m.at);
    return d;
}

// The text's near end (its first characters to the right, its last to the
// left), with the shoulder line and P2 when they fit with the text at a
// height that can be read: the distance shows between the line and the text.
TPreviewDetail TextDetail(const sc::TextRun& t, sc::Pt p2, bool toLeft, const TPaneRect& area, double k) {
    const double iw = area.width - 2 * kPx.detailMargin, ih = area.height - 2 * kPx.detailMargin;
    // P2's ring and ticks around it, and its label below (pixels).
    const double reach = kPx.tick + 2.0;
    const double below = kPx.tick + kPx.labelDrop + 0.2 * kPx.label;
    double ux = 1.0, uy = 0.0;
    SinCosZ(t.angle * kPi / 180.0, uy, ux);
    // The text's length shown: as much as the area holds along the text.
    const double alongPx = std::max(std::fabs(ux) * iw + std::fabs(uy) * ih - 2 * reach, 0.0);
    // What is to be seen at kd pixels per unit: its box in pixels from P2,
    // y up, and the drawing point that is its middle.
    struct Focus {
        double x1, y1, x2, y2;
    };
    const auto focus = [&](double kd, bool withP2) {
        const double len = alongPx / kd;
        const double a = toLeft ? std::max(0.0, t.w - len) : 0.0, b = toLeft ? t.w : std::min(t.w, len);
        Focus f{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const sc::Pt q :
             {t.FramePoint(a, 0), t.FramePoint(b, 0), t.FramePoint(a, t.h), t.FramePoint(b, t.h)}) {
            const double x = (q.x - p2.x) * kd, y = (q.y - p2.y) * kd;
            f = {std::min(f.x1, x), std::min(f.y1, y), std::max(f.x2, x), std::max(f.y2, y)};
        }
        if (withP2)
            f = {std::min(f.x1, -reach), std::min(f.y1, -below), std::max(f.x2, reach),
                 std::max(f.y2, reach)};
        return f;
    };
    const double shown = k * t.height;
    // The most pixels per unit at which the focus fits the area.
    const auto fitted = [&](bool withP2) {
        double kd = shown > 0.0 ? 2 * k * kPx.detailText / shown : k * kPx.maxFactor;
        for (int i = 0; i < 8; ++i) {
            const Focus f = focus(kd, withP2);
            const double r = std::min(iw / (f.x2 - f.x1), ih / (f.y2 - f.y1));
            if (!(r < 1.0)) break;
            kd *= r * 0.999;
        }
        return kd;
    };
    double kd = fitted(true);
    bool withP2 = true;
    if (kd * t.height < kPx.legibleText) {
        // Too far from its line to show both: the text alone.
        kd = fitted(false);
        withP2 = false;
    }
    TPreviewDetail d;
    d.end = TPreviewDetail::End::Text;
    d.area = area;
    d.factor = ChooseFactor(shown, kPx.detailText, kd / k * shown);
    kd = k * d.factor;
    const Focus f = focus(kd, withP2);
    d.fit = CentredFit(area, kd, {p2.x + (f.x1 + f.x2) / 2 / kd, p2.y + (f.y1 + f.y2) / 2 / kd});
    return d;
}

}  // namespace

std::u16string RefusalReason(TLeaderRefusal r) {
    switch (r) {
    case TLeaderRefusal::Scale: return u"端点倍率が正しくありません";
    case TLeaderRefusal::Distance: return u"距離が正しくありません";
    case TLeaderRefusal::Text: return u"注釈文字が空です";
    case TLeaderRefusal::Style: return u"文字種の大きさが正しくありません";
    case TLeaderRefusal::None: break;
    }
    return {};
}

std::u16string PreviewNote(TPreviewNote n) {
    switch (n) {
    case TPreviewNote::TextUnderLine: return u"文字が水平線の下になります";
    case TPreviewNote::NoExchangeFile: return u"CAD本体からの交換ファイルがありません";
    case TPreviewNote::CutLines: return u"11行目以降を省きました";
    case TPreviewNote::CutChars: return u"255文字を超えた行を切りました";
    }
    return {};
}

namespace {

// The part of the drawing shown around `focus`: its edges on a grid whose step
// is the largest power of two within kPx.room of the focus's larger side (an
// eighth to a quarter of it), at least one step from the focus. Each key
// widens the leader a little; on the grid most keys leave the box, and with
// it the host's picture, where it was. Where the grid's steps cannot be
// counted exactly (a focus far smaller than its distance from the origin),
// the edges are the focus's, one step out.
sc::Box FramedBox(const sc::Box& focus) {
    int e = 0;
    std::frexp(kPx.room * std::max(focus.x2 - focus.x1, focus.y2 - focus.y1), &e);
    const double step = std::ldexp(1.0, e - 1);
    const auto snap = [step](double v, bool up) {
        const double n = v / step;
        if (!(std::fabs(n) < 0x1p52)) return v;
        return (up ? std::ceil(n) : std::floor(n)) * step;
    };
    return sc::Box{snap(focus.x1 - step, false), snap(focus.y1 - step, false), snap(focus.x2 + step, true),
                   snap(focus.y2 + step, true)};
}

double LargerSide(const sc::Box& b) { return std::max(b.x2 - b.x1, b.y2 - b.y1); }

// The box widened by `share` of its larger side on every side.
sc::Box Around(const sc::Box& b, double share) {
    const double d = share * LargerSide(b);
    return sc::Box{b.x1 - d, b.y1 - d, b.x2 + d, b.y2 + d};
}

// Where the host's entities drawn around a box may lie: the box widened by
// its larger side, so that those seen beside the box, where the pane is wider
// or taller than it, are drawn too.
sc::Box HostReach(const sc::Box& box) { return Around(box, 1.0); }

std::atomic<uint64_t> builds{0};  // PreviewBuildCount()

// The preview over host, its host layer found through the index if there is one.
TPreview Build(const TJGdata& host, const TPreviewHost* side, const TLeaderValues& v, bool exchangeFile) {
    builds.fetch_add(1, std::memory_order_relaxed);
    TPreview p;
    p.reasons = Refusals(host, v);
    if (v.distance < 0.0 && DistanceFits(host, v))
        p.reasons.push_back(PreviewNote(TPreviewNote::TextUnderLine));
    if (!exchangeFile) p.reasons.push_back(PreviewNote(TPreviewNote::NoExchangeFile));
    const TNoteLines note = NoteLines(host, v);
    if (note.cutLines) p.reasons.push_back(PreviewNote(TPreviewNote::CutLines));
    if (note.cutChars) p.reasons.push_back(PreviewNote(TPreviewNote::CutChars));

    const TLeaderValues drawn = Drawable(host, v);
    p.toLeft = drawn.direction == 1;
    sc::Layer answerLayer = LeaderLayer(host, drawn);

    // The leader either way and its points, with room around them; the
    // host's entities drawn are those that meet that box.
    TLeaderValues other = v;
    other.direction = drawn.direction == 1 ? 0 : 1;
    sc::Box focus = answerLayer.extent;
    const sc::Box otherWay = LeaderLayer(host, Drawable(host, other)).extent;
    if (!otherWay.Empty()) {
        focus.Add({otherWay.x1, otherWay.y1});
        focus.Add({otherWay.x2, otherWay.y2});
    }
    for (const sc::IndicatedPoint& ip : sc::LeaderPoints(host)) focus.Add(ip.at);
    p.box = FramedBox(sc::Widened(focus));
    if (!side) {
        const sc::Box reach = HostReach(p.box);
        p.scene = sc::OverlayScene(host, std::move(answerLayer), &reach);
        return p;
    }
    // A layer serves while it holds the entities within half the reach
    // around the box, and the box is not far smaller than what it was made
    // for.
    const sc::Box need = Around(p.box, 0.5);
    const auto serves = [&](const sc::Box& made) {
        return made.x1 <= need.x1 && made.y1 <= need.y1 && made.x2 >= need.x2 && made.y2 >= need.y2 &&
            4 * LargerSide(p.box) >= LargerSide(made);
    };
    if (side->lastStamp == 0 || !serves(side->lastBox)) {
        // A new layer, made a part at each build while one is shown (the
        // whole of it at once for the first).
        if (!side->pending || !serves(side->pending->Within()))
            side->pending.emplace(host, side->index, HostReach(p.box));
        const std::size_t step =
            side->lastStamp == 0 ? std::numeric_limits<std::size_t>::max() : TPreviewHost::kLayerStep;
        if (side->pending->Step(step)) {
            side->lastBox = side->pending->Within();
            side->lastLayer = side->pending->Take();
            side->pending.reset();
            static std::atomic<uint64_t> stamps{0};
            side->lastStamp = ++stamps;
        } else {
            p.hostPending = true;
        }
    } else {
        side->pending.reset();  // the box came back within the layer shown
    }
    p.hostStamp = side->lastStamp;
    p.scene = sc::OverlayScene(host, side->lastLayer, std::move(answerLayer));
    return p;
}

}  // namespace

TPreview BuildPreview(const TJGdata& host, const TLeaderValues& v, bool exchangeFile) {
    return Build(host, nullptr, v, exchangeFile);
}

TPreview BuildPreview(const TPreviewHost& host, const TLeaderValues& v, bool exchangeFile) {
    return Build(host.host, &host, v, exchangeFile);
}

uint64_t PreviewBuildCount() { return builds.load(std::memory_order_relaxed); }

leadernote::scene::Fit FitPreview(const TPreview& p, double width, double height, double margin) {
    return sc::FitBox(p.box, width, height, margin);
}

double DetailFactorAbove(double f) {
    if (!(f >= 1.0)) return 1.0;
    if (!std::isfinite(f)) return f;
    double power = 1.0;
    while (power * 10.0 <= f) power *= 10.0;
    for (const double m : {2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (m * power > f) return m * power;
    return 10.0 * power;
}

double DetailFactor(double x) {
    if (!(x >= 1.0)) return 1.0;
    if (!std::isfinite(x)) return kPx.maxFactor;
    double power = 1.0;
    while (power * 10.0 <= x) power *= 10.0;
    double best = power;
    for (const double m : {2.0, 3.0, 4.0, 5.0, 6.0, 8.0})
        if (m * power <= x) best = m * power;
    return best;
}

TPreviewLayout LayOutPreview(const TPreview& p, int32_t width, int32_t height) {
    TPreviewLayout out;
    const int32_t inset = static_cast<int32_t>(kPx.inset);
    const int32_t inner = std::max(width - 2 * inset, 0);
    out.reasonLines = ReasonLines(p.reasons, inner);
    const int32_t lines = std::max(kPx.reasonLines, static_cast<int32_t>(out.reasonLines.size()));
    const int32_t reasonH = static_cast<int32_t>(lines * kPx.reasonLine);
    const int32_t stackH = std::max(height - 2 * inset - reasonH, 0);
    out.reasonArea = {inset, inset + stackH, inner, reasonH};
    out.picture = {inset, inset, inner, stackH};
    const auto fit = [&] {
        sc::Fit f = FitPreview(p, out.picture.width, out.picture.height, kPx.margin);
        f.left += out.picture.left;
        f.top += out.picture.top;
        return f;
    };
    out.fit = fit();

    // The ends drawn too small to read get their details, in a row below.
    const Ends e = FindEnds(p);
    const auto needs = [&](const sc::Fit& f) {
        return std::pair{e.mark && f.k * std::fabs(e.mark->size) < kPx.legibleMark,
                         e.text && f.k * e.text->height < kPx.legibleText};
    };
    auto [mark, text] = needs(out.fit);
    const int32_t rowH = static_cast<int32_t>(kPx.detailHeight + kPx.factorLine);
    if (!(mark || text) || stackH - rowH < rowH) return out;
    out.picture.height = stackH - rowH;
    out.fit = fit();
    std::tie(mark, text) = needs(out.fit);
    const int32_t top = out.picture.top + out.picture.height + static_cast<int32_t>(kPx.factorLine);
    const int32_t markW = static_cast<int32_t>(kPx.detailMarkWidth),
                  gap = static_cast<int32_t>(kPx.detailGap);
    const int32_t dh = static_cast<int32_t>(kPx.detailHeight);
    if (mark) out.details.push_back(MarkDetail(*e.mark, {inset, top, markW, dh}, out.fit.k));
    if (text) {
        const TPaneRect area = mark ? TPaneRect{inset + markW + gap, top, inner - markW - gap, dh}
                                    : TPaneRect{inset, top, inner, dh};
        out.details.push_back(TextDetail(*e.text, e.p2, p.toLeft, area, out.fit.k));
    }
    for (TPreviewDetail& d : out.details) {
        d.label = FactorLabel(d.factor);
        d.labelAt = {d.area.left + 2.0, d.area.top - 3.0};
    }
    return out;
}

leadernote::scene::Fit FitPreviewPane(const TPreview& p, int32_t width, int32_t height) {
    return LayOutPreview(p, width, height).fit;
}

namespace {

// A white framed area with the scene in it, or one part of it.
enum class AreaPart { Whole, OverHost };
// An area's white background, and the box inside its frame where its picture goes.
void PaintAreaBackground(const TPaneRect& a, sc::Canvas& canvas) {
    const double l = a.left, t = a.top, r = a.left + a.width, b = a.top + a.height;
    const std::vector<sc::Pt> area[] = {{{l, t}, {r, t}, {r, b}, {l, b}}};
    canvas.Fill(area, kPreviewBackground);
}
sc::Box AreaInside(const TPaneRect& a) {
    return sc::Box{a.left + 1.0, a.top + 1.0, a.left + a.width - 1.0, a.top + a.height - 1.0};
}
void PaintArea(const TPreview& p, const TPaneRect& a, const sc::Fit& fit, sc::Canvas& canvas, AreaPart part) {
    const double l = a.left, t = a.top, r = a.left + a.width, b = a.top + a.height;
    if (part == AreaPart::Whole) {
        PaintAreaBackground(a, canvas);
        sc::Paint(p.scene, fit, AreaInside(a), canvas);
    } else {
        sc::Paint(p.scene, fit, AreaInside(a), canvas, sc::PaintPart::OverHost);
    }
    // The frame over the picture's edge, half a pixel in so that it covers whole pixels.
    const sc::Pt frame[] = {
        {l + 0.5, t + 0.5}, {r - 0.5, t + 0.5}, {r - 0.5, b - 0.5}, {l + 0.5, b - 0.5}, {l + 0.5, t + 0.5}};
    canvas.Line(frame, kPreviewFrame, 1.0);
}

void PaintLaidOut(const TPreview& p, const TPreviewLayout& lay, sc::Canvas& canvas, AreaPart part) {
    PaintArea(p, lay.picture, lay.fit, canvas, part);
    for (const TPreviewDetail& d : lay.details) {
        PaintArea(p, d.area, d.fit, canvas, part);
        canvas.Text(d.label, d.labelAt, 0.0, kPx.factorText, 1.0, sc::Anchor::BaseLeft, kPreviewFactor);
    }
    const TPaneRect& a = lay.reasonArea;
    // The lines centred in the area, as a block.
    const double top = a.top + (a.height - kPx.reasonLine * static_cast<double>(lay.reasonLines.size())) / 2;
    for (std::size_t i = 0; i < lay.reasonLines.size(); ++i)
        canvas.Text(lay.reasonLines[i], {a.left + a.width / 2.0, top + kPx.reasonLine * (i + 0.5)}, 0.0,
                    kPx.reasonText, 1.0, sc::Anchor::Centre, kPreviewReason);
}

}  // namespace

void PaintPreview(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas) {
    PaintLaidOut(p, LayOutPreview(p, width, height), canvas, AreaPart::Whole);
}

void PaintPreview(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas,
                  TPreviewPart part) {
    if (part == TPreviewPart::Host) {
        TPreviewProgress whole;
        PaintPreviewHostSlice(p, width, height, canvas, whole, [] { return false; });
        return;
    }
    PaintLaidOut(p, LayOutPreview(p, width, height), canvas, AreaPart::OverHost);
}

void PaintPreviewHostSlice(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas,
                           TPreviewProgress& progress, const std::function<bool()>& enough) {
    if (progress.done) return;
    const TPreviewLayout lay = LayOutPreview(p, width, height);
    const std::size_t areas = 1 + lay.details.size();
    while (progress.area < areas) {
        const TPaneRect& a = progress.area == 0 ? lay.picture : lay.details[progress.area - 1].area;
        const sc::Fit& fit = progress.area == 0 ? lay.fit : lay.details[progress.area - 1].fit;
        if (progress.scene.Fresh()) PaintAreaBackground(a, canvas);
        sc::PaintHostSlice(p.scene, fit, AreaInside(a), canvas, progress.scene, enough);
        if (!progress.scene.done) return;
        ++progress.area;
        progress.scene = {};
    }
    progress.done = true;
}

bool TPreviewFraming::operator==(const TPreviewFraming& o) const {
    const auto sameRect = [](const TPaneRect& a, const TPaneRect& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    };
    const auto sameFit = [](const sc::Fit& a, const sc::Fit& b) {
        return a.k == b.k && a.left == b.left && a.top == b.top && a.box.x1 == b.box.x1 &&
            a.box.y1 == b.box.y1 && a.box.x2 == b.box.x2 && a.box.y2 == b.box.y2;
    };
    if (hostStamp != o.hostStamp || width != o.width || height != o.height || areas.size() != o.areas.size())
        return false;
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (!sameRect(areas[i].rect, o.areas[i].rect) || !sameFit(areas[i].fit, o.areas[i].fit)) return false;
    return true;
}

TPreviewFraming PreviewFraming(const TPreview& p, int32_t width, int32_t height) {
    const TPreviewLayout lay = LayOutPreview(p, width, height);
    TPreviewFraming f;
    f.hostStamp = p.hostStamp;
    f.width = width;
    f.height = height;
    f.areas.push_back({lay.picture, lay.fit});
    for (const TPreviewDetail& d : lay.details) f.areas.push_back({d.area, d.fit});
    return f;
}
