#pragma once
// A plot rendered into memory as a PNG picture or a one-page PDF, so that
// the file is written whole by the checked writer, or not at all.

#include <QByteArray>
#include <QString>

class QCustomPlot;

namespace PlotPictures {

// The plot at `width` x `height` pixels (0: its size on the screen); empty
// when it could not be rendered.
QByteArray png(QCustomPlot& plot, int width = 0, int height = 0);
// The plot on a page of its own size, one point per pixel, with vector
// lines and text; empty when it could not be rendered.
QByteArray pdf(QCustomPlot& plot);
// Writes a rendered picture or document whole in the place of `fileName`;
// on a failure, or when `bytes` is empty because the plot could not be
// drawn, the old file stays and the reason is in `error`.
bool write(const QString& fileName, const QByteArray& bytes, QString* error);

}  // namespace PlotPictures
