// What the kit gives a command beyond reading and writing, used from the
// installed package: a text's box, a layer group's scale, checked numbers,
// counted views, an adder's attributes and the scene. Writes nothing.
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Scene.h>

namespace {

bool Fail(const char* what) {
    std::fprintf(stderr, "kit: %s\n", what);
    return false;
}

}  // namespace

bool KitAdditionsWork() {
    TJGdata g;
    for (const char16_t* line : {u"hs 1 2.5 0 -5 1 1 1 1 1 1 1 1 1 1 1 1", u"lg1", u"ly3", u"cn0 2 4 0 6",
                                 u"cc4", u"ch 10 20 1 0 \"12", u"ch 0 0 1 0 \"A-3", u"ci 0 0 5"})
        g.ParseTempLine(line);
    // A layer group's scale: as sent, and a 0 or negative one as 1.
    if (g.LGrpPaperScale(1) != 2.5 || g.LGrpPaperScale(2) != 1 || g.LGrpPaperScale(3) != 1)
        return Fail("LGrpPaperScale");
    // The texts read, without the 998 spare ones.
    if (g.EntText.size() != 1000 || g.Texts().size() != 2 || g.Circles().size() != 1) return Fail("views");
    // Checked numbers.
    if (StrToFloatChecked(g.Texts()[0].st) != 12.0 || StrToFloatChecked(g.Texts()[1].st) ||
        StrToIntChecked(u"12") != 12 || StrToIntChecked(u"$1F"))
        return Fail("checked numbers");
    // "12" in 2 x 4 mm at scale 2.5: 5 x 10 drawing units, centred on its point.
    const std::optional<TCadTextBox> box = g.TextBox(g.Texts()[0]);
    if (!box || box->w != 5 || box->h != 10 || box->cx != 10 || box->cy != 20 || box->x[0] != 7.5)
        return Fail("TextBox");
    // A circle in the text's layer group, layer and colour.
    g.S_Init();
    g.A_Circle(g.AdderAttr(g.Texts()[0].att), box->cx, box->cy, 6);
    const TCadEntCircle& c = g.Circles().back();
    if (c.att.LGrp != 1 || c.att.Lay != 3 || c.att.Col != 6) return Fail("AdderAttr");
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    if (g.Queued().size() != static_cast<std::size_t>(g.t_MemN) || *g.Queued().begin() != u"lg1")
        return Fail("Queued");
    // The scene draws the text in that same box.
    const leadernote::scene::Layer layer = leadernote::scene::DrawLayer(g, leadernote::scene::Role::File);
    const auto* run = std::get_if<leadernote::scene::TextRun>(&layer.items.at(0).shape);
    if (run == nullptr || run->corner.x != box->x[0] || run->corner.y != box->y[0] || run->w != box->w)
        return Fail("scene");
    return true;
}
