// The dialog's preview: QueueLeader into a scratch context, read back, drawn.
#include "Preview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include <leadernote/Platform.h>

namespace {

// The pane: the white area this far inside its edges, the reason's line
// below it, the picture this far inside the white area.
constexpr int32_t kPaneInset = 4;
constexpr int32_t kReasonLine = 20;
constexpr double kPictureMargin = 12.0;

// Room around the leader and its points, a share of the larger side.
constexpr double kRoom = 0.25;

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

TPreview BuildPreview(const TJGdata& host, const TLeaderValues& v) {
    TPreview p;
    p.reason = RefusalReason(CheckLeaderValues(host, v));
    // Every value that OK would refuse put right, not only the first: what is
    // drawn is written with finite numbers only.
    TLeaderValues drawn = v;
    if (!MarkScaleFits(host, drawn.markScale)) drawn.markScale = 1.0;
    if (!DistanceFits(host, drawn)) drawn.distance = 0.0;
    if (!TextStyleFits(host, drawn)) drawn.text.clear();

    // What OK would write, queued by the same code.
    TJGdata scratch;
    leadernote::scene::TakeHostSettings(host, scratch);
    scratch.Zusun = host.Zusun;  // the points' units, as OK takes them
    scratch.S_Init();
    QueueLeader(scratch, drawn);

    // Read back as the host reads the answer. Its numbers carry the user's
    // decimal separator, which the host reads in the same number settings;
    // the library's reader takes "." only, so the separator is turned back
    // in what comes before a record's text (its opening double quote).
    TJGdata answer;
    leadernote::scene::TakeHostSettings(host, answer);
    const char16_t sep = leadernote::platform::DecimalSeparator();
    const std::size_t n = static_cast<std::size_t>(std::max(scratch.t_MemN, 0));
    for (std::size_t i = 0; i < n; ++i) {
        std::u16string line = scratch.t_Mem[i];
        if (sep != u'.')
            for (std::size_t k = 0; k < line.size() && line[k] != u'"'; ++k)
                if (line[k] == sep) line[k] = u'.';
        answer.ParseTempLine(line);
    }

    // The leader and its points, with room around them; the host's entities
    // drawn are those that meet that box.
    leadernote::scene::Layer answerLayer = leadernote::scene::AnswerLayer(host, answer);
    leadernote::scene::Box focus = answerLayer.extent;
    for (const leadernote::scene::IndicatedPoint& ip : leadernote::scene::LeaderPoints(host))
        focus.Add(ip.at);
    focus = leadernote::scene::Widened(focus);
    const double room = kRoom * std::max(focus.x2 - focus.x1, focus.y2 - focus.y1);
    p.box = leadernote::scene::Box{focus.x1 - room, focus.y1 - room, focus.x2 + room, focus.y2 + room};
    p.scene = leadernote::scene::OverlayScene(host, std::move(answerLayer), &p.box);
    return p;
}

leadernote::scene::Fit FitPreview(const TPreview& p, double width, double height, double margin) {
    return leadernote::scene::FitBox(p.box, width, height, margin);
}

TPaneRect PreviewPictureArea(int32_t width, int32_t height) {
    return {kPaneInset, kPaneInset, std::max(width - 2 * kPaneInset, 0),
            std::max(height - 2 * kPaneInset - kReasonLine, 0)};
}

TPaneRect PreviewReasonLine(int32_t width, int32_t height) {
    const TPaneRect area = PreviewPictureArea(width, height);
    return {area.left, area.top + area.height, area.width, kReasonLine};
}

leadernote::scene::Fit FitPreviewPane(const TPreview& p, int32_t width, int32_t height) {
    const TPaneRect area = PreviewPictureArea(width, height);
    leadernote::scene::Fit f = FitPreview(p, area.width, area.height, kPictureMargin);
    f.left += area.left;
    f.top += area.top;
    return f;
}

void PaintPreview(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas) {
    const TPaneRect a = PreviewPictureArea(width, height);
    const double l = a.left, t = a.top, r = a.left + a.width, b = a.top + a.height;
    const std::vector<leadernote::scene::Pt> area[] = {{{l, t}, {r, t}, {r, b}, {l, b}}};
    canvas.Fill(area, kPreviewBackground);
    const leadernote::scene::Box inside{l + 1, t + 1, r - 1, b - 1};
    leadernote::scene::Paint(p.scene, FitPreviewPane(p, width, height), inside, canvas);
    // The frame over the picture's edge, half a pixel in so that it covers whole pixels.
    const leadernote::scene::Pt frame[] = {
        {l + 0.5, t + 0.5}, {r - 0.5, t + 0.5}, {r - 0.5, b - 0.5}, {l + 0.5, b - 0.5}, {l + 0.5, t + 0.5}};
    canvas.Line(frame, kPreviewFrame, 1.0);
    if (!p.reason.empty()) {
        const TPaneRect line = PreviewReasonLine(width, height);
        canvas.Text(p.reason, {line.left + line.width / 2.0, line.top + line.height / 2.0}, 0.0,
                    kPreviewReasonPx, 1.0, leadernote::scene::Anchor::Centre, kPreviewReason);
    }
}
