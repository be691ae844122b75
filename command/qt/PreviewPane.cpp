// The Qt view's preview pane. See PreviewPane.h.
#include "PreviewPane.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

QColor QtColour(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

namespace {

// What a repaint draws of the host's part at most, in the canvas's cost
// (TQtCanvas::cost): about 6 ms of QPainter's work. The cost is counted, not
// timed, so that the same picture is always drawn in the same slices.
constexpr long kHostSliceCost = 30000;

// The scene's canvas on a QPainter, in the pane's pixels. Thin lines of two
// points (most of a host's drawing) in one colour and width are gathered and
// drawn with one call, the pen set only when it changes: a host's layer is
// tens of thousands of them. Anything else drawn first draws what is
// gathered, so the order stays. (Up to a pixel wide, QPainter draws a line
// alone and among others alike; wider ones are drawn one by one as before.)
class TQtCanvas final : public leadernote::scene::Canvas {
public:
    // Antialiased, lines and texts alike.
    explicit TQtCanvas(QPainter& p) : p_(p) {
        p_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The drawing's texts in a gothic face with the Japanese characters.
        font_.setFamilies(
            {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
        font_.setStyleStrategy(QFont::PreferAntialias);
        p_.setBrush(Qt::NoBrush);
    }
    ~TQtCanvas() override { DrawGathered(); }

    // What the calls so far cost, about a fifth of a microsecond each unit: a
    // line 1, a fill 2, a character's glyph 30.
    long cost = 0;

    void Clip(const leadernote::scene::Box* b) override {
        DrawGathered();
        if (b != nullptr) p_.setClipRect(QRectF(b->x1, b->y1, b->x2 - b->x1, b->y2 - b->y1));
        else p_.setClipping(false);
    }

    void Line(std::span<const leadernote::scene::Pt> pts, int32_t rgb, double width) override {
        cost += 1;
        if (pts.size() == 2 && width <= 1.0) {
            if (!lines_.empty() && !(rgb == penRgb_ && width == penWidth_)) DrawGathered();
            UsePen(rgb, width);
            lines_.emplace_back(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
            return;
        }
        DrawGathered();
        UsePen(rgb, width);
        p_.drawPolyline(Polygon(pts));
    }

    void Fill(std::span<const std::vector<leadernote::scene::Pt>> contours, int32_t rgb) override {
        cost += 2;
        DrawGathered();
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const std::vector<leadernote::scene::Pt>& c : contours) {
            path.addPolygon(Polygon(c));
            path.closeSubpath();
        }
        p_.fillPath(path, QtColour(rgb));
    }

    // The font at whole pixels, scaled to the exact size and stretched.
    void Text(std::u16string_view text, leadernote::scene::Pt at, double angle, double size, double sx,
              leadernote::scene::Anchor anchor, int32_t rgb) override {
        cost += 30;
        DrawGathered();
        const int px = std::max(1, qRound(size));
        if (px != sizedPx_) {  // the font of the last size kept: texts of a drawing share a few
            sized_ = font_;
            sized_.setPixelSize(px);
            metrics_.emplace(sized_);
            sizedPx_ = px;
        }
        const QFont& f = sized_;
        const QFontMetricsF& m = *metrics_;
        const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        const double x = anchor == leadernote::scene::Anchor::BaseLeft ? 0.0 : -m.horizontalAdvance(s) / 2;
        const double y = anchor == leadernote::scene::Anchor::Centre ? (m.ascent() - m.descent()) / 2 : 0.0;
        // The painter's state comes back whole, the line pen with it.
        p_.save();
        p_.translate(at.x, at.y);
        p_.rotate(-angle);
        p_.scale(sx * size / px, size / px);
        p_.setFont(f);
        p_.setPen(QtColour(rgb));
        p_.drawText(QPointF(x, y), s);
        p_.restore();
    }

private:
    QPainter& p_;
    QFont font_;
    int sizedPx_ = 0;
    QFont sized_;
    std::optional<QFontMetricsF> metrics_;
    bool penSet_ = false;
    int32_t penRgb_ = 0;
    double penWidth_ = 0.0;
    std::vector<QLineF> lines_;  // gathered, all in the pen set
    QPolygonF poly_;             // reused for every polyline and contour

    void UsePen(int32_t rgb, double width) {
        if (penSet_ && rgb == penRgb_ && width == penWidth_) return;
        p_.setPen(QPen(QtColour(rgb), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        penSet_ = true;
        penRgb_ = rgb;
        penWidth_ = width;
    }
    // The points as a polygon, in the one buffer reused.
    const QPolygonF& Polygon(std::span<const leadernote::scene::Pt> pts) {
        poly_.clear();
        poly_.reserve(static_cast<qsizetype>(pts.size()));
        for (const leadernote::scene::Pt& q : pts) poly_ << QPointF(q.x, q.y);
        return poly_;
    }
    void DrawGathered() {
        if (lines_.empty()) return;
        p_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }
};

}  // namespace

TQtPreviewPane::TQtPreviewPane(QWidget* parent, const TControlDesc& desc) : QWidget(parent) {
    setObjectName(QString::fromLatin1(desc.name));
    setGeometry(desc.left, desc.top, desc.width, desc.height);
    hide();
}

void TQtPreviewPane::SetVisible(bool shown) {
    setVisible(shown);
    // The note's options below come and go with the pane.
    if (auto* options =
            parentWidget()->findChild<QWidget*>(QStringLiteral("Panel3"), Qt::FindDirectChildrenOnly))
        options->setVisible(shown);
    parentWidget()->setFixedSize(kFormClientWidth + (shown ? width() : 0),
                                 kFormClientHeight + (shown ? kOptionsHeight : 0));
}

void TQtPreviewPane::SetPreview(TPreview preview) {
    preview_ = std::move(preview);
    update();
    if (preview_.hostPending && askAgain) askAgain();
}

void TQtPreviewPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto paint = [&](QPainter& painter, auto... part) {
        TQtCanvas canvas(painter);
        PaintPreview(preview_, width(), height(), canvas, part...);
    };
    TPreviewFraming framing = PreviewFraming(preview_, width(), height());
    if (!framing.Known()) {
        hostImage_ = QImage();
        hostFraming_ = {};
        p.fillRect(rect(), QtColour(kFormColour));
        paint(p);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (!(framing == hostFraming_) || hostImage_.devicePixelRatio() != ratio) {
        hostImage_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        hostImage_.setDevicePixelRatio(ratio);
        hostImage_.fill(QtColour(kFormColour));
        hostFraming_ = std::move(framing);
        hostProgress_ = {};
    }
    if (!hostProgress_.done) {
        QPainter host(&hostImage_);
        TQtCanvas canvas(host);
        PaintPreviewHostSlice(preview_, width(), height(), canvas, hostProgress_,
                              [&] { return canvas.cost >= kHostSliceCost; });
        if (!hostProgress_.done && !nextSliceAsked_) {
            // Below the input: a key typed meanwhile is handled first.
            nextSliceAsked_ = true;
            QTimer::singleShot(0, this, [this] {
                nextSliceAsked_ = false;
                update();
            });
        }
    }
    p.drawImage(0, 0, hostImage_);
    paint(p, TPreviewPart::OverHost);
}
