// The Qt view's preview pane: the scene's canvas on a QPainter and the pane
// that draws the picture the logic hands over.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "Controls.h"
#include "Preview.h"
#include "Unit1.h"

// The colour of an RGB value r + 256 g + 65536 b.
QColor QtColour(int32_t rgb);

// The preview pane: draws the picture that the logic hands over, antialiased.
// Showing it widens the window by its width; hidden, the window has its
// designed size.
class TQtPreviewPane final : public QWidget, public TPreviewControl {
public:
    TQtPreviewPane(QWidget* parent, const TControlDesc& desc);
    void SetVisible(bool shown) override;
    void SetPreview(TPreview preview) override;
    // The picture drawn, once any change posted to it has been made.
    const TPreview& Picture() const {
        if (beforeRead) beforeRead();
        return preview_;
    }
    // Makes a posted change of the picture now (the view's).
    std::function<void()> beforeRead;
    // Asks the view for the picture once more, after the input queued
    // meanwhile: the host's layer of a picture handed over is still being
    // made (TPreview::hostPending).
    std::function<void()> askAgain;
    // Whether the host's part of the picture shown is all drawn (a host of
    // many entities near the leader takes several repaints).
    bool HostPartDrawn() const { return hostProgress_.done; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TPreview preview_;
    // The host's part of the picture drawn off screen for one framing, kept
    // while the framing stays: a repaint copies it and draws the rest over it.
    QImage hostImage_;
    TPreviewFraming hostFraming_;
    // How far the host's part is drawn: a repaint draws at most a slice of it
    // (kHostSliceCost) and asks for the next repaint until it is all there.
    TPreviewProgress hostProgress_;
    bool nextSliceAsked_ = false;
};
