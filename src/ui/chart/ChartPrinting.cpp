// Prints a chart in its paper look with a footer naming it.
#include "chart/ChartPrinting.h"

#include "app/Clock.h"
#include "app/Regional.h"
#include "chart/ChartColors.h"
#include "chart/ChartView.h"

#include <QPrinter>
#include <optional>

QString ChartPrinting::footerText(const ChartState& s) const
{
    QStringList parts;
    if (!paperName.isEmpty())
        parts << paperName;
    // A subset's points run in time order: the data start at the earliest first point.
    std::optional<double> start;
    for (const std::vector<double>& xs : s.x) {
        if (!xs.empty() && xs.front() > 0 && (!start || xs.front() < *start))
            start = xs.front();
    }
    if (start)
        parts << QStringLiteral("Started %1").arg(Regional::dateTimeText(*start));
    parts << QStringLiteral("Printed %1").arg(Regional::dateTimeText(DateTime::fromQDateTime(Clock::current().now())));
    return parts.join(QStringLiteral("   "));
}

void ChartPrinting::print(QPrinter& printer, ChartView& view, ChartState& s, int screenDpi) const
{
    QCustomPlot* plot = view.plot();
    // The chart is laid out on the page at the window's own resolution: fonts
    // keep their point sizes and tick lengths, margins and marks their
    // proportions, so the page shows the window scaled to the paper. At the
    // printer's resolution the fonts would be measured on the screen but drawn
    // many times larger.
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    if (!(printable.width() >= 1 && printable.height() >= 1))
        return;  // no printable area: nothing to lay out on
    const PaperLook::Colors onScreen = PaperLook::Colors::of(s);
    if (!paper.screenColors)
        PaperLook::paperColors(s.subsets).applyTo(s);
    view.applyLook(s, std::max(1, paper.lineWidth));
    const int printerResolution = printer.resolution();
    printer.setResolution(screenDpi);
    QCPPainter painter;
    if (painter.begin(&printer)) {
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
        QFont footerFont(s.options.labelFont);
        footerFont.setPointSize(8);
        const int footerHeight = paper.footer ? QFontMetrics(footerFont, &printer).height() * 2 : 0;
        // Marks ask for pixel positions while they are drawn: the layout must not be redone then.
        view.ensureLayout();
        plot->toPainter(&painter, page.width(), page.height() - footerHeight);
        if (paper.footer) {
            painter.setFont(footerFont);
            painter.setPen(paper.screenColors ? ChartColor::fromRef(s.textColor) : QColor(Qt::black));
            const QRect footer(0, page.height() - footerHeight, page.width(), footerHeight);
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, footerText(s));
        }
        painter.end();
    }
    printer.setResolution(printerResolution);
    onScreen.applyTo(s);
    view.applyLook(s, 1);
    view.markLayoutStale();
    plot->replot(QCustomPlot::rpQueuedReplot);
}
