// The Help menu's work: the user guide, the connection check, saving the
// connection log and the About box.
#include "app/HelpDesk.h"

#include "app/AppPaths.h"
#include "app/HelpWindow.h"
#include "app/UAbout.h"
#include "app/UConnectionCheck.h"
#include "files/CheckedFileWriter.h"
#include "link/ConnectionCheck.h"
#include "link/LinkLogSink.h"
#include "link/MeterLink.h"
#include "prompts/Prompts.h"

HelpDesk::HelpDesk(QWidget& frame, MeterLink& link, const QString& documentFolder)
    : frame(frame)
    , link(link)
    , documentFolder(documentFolder)
{
}

void HelpDesk::Contents1Click()
{
    // The guide opens in a window of the program: a desktop without a
    // browser launcher would otherwise show nothing at all.
    if (!helpWindow) {
        helpWindow = new THelpWindow(&frame);
        helpWindow->showGuide(AppPaths::helpFile());
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

void HelpDesk::ConnectionCheck1Click()
{
    TfrmConnectionCheck window([this] {
        ConnectionCheck check(SystemView(), Account::ofThisProcess(), true);
        // The live link's port is held by this program: its state is the answer there.
        if (link.Comm1.Active()) {
            check.ownLinkDevice = link.Comm1.DeviceName();
            check.ownLinkModel = link.Connected ? link.MeterModel : 0;
        }
        return check.run(check.portsToCheck()).text();
    }, &frame);
    Prompts::current().exec(window);
}

void HelpDesk::SaveConnectionLog1Click()
{
    // The link's recent events, for a question to a helpdesk.
    FileDialogRequest request;
    request.directory = documentFolder;
    request.filter = QStringLiteral("Log files (*.log *.txt *.LOG *.TXT)");
    request.defaultSuffix = QStringLiteral("log");
    const QString name = Prompts::current().saveFileName(request);
    if (name.isEmpty())
        return;
    QStringList lines = LinkLogSink::recentLines();
    if (lines.isEmpty())
        lines << QStringLiteral("No link events since the program started.");
    QString error;
    if (!CheckedFile::write(name, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &error))
        Prompts::current().warning(QStringLiteral("Can not save the connection log to ") + error);
}

void HelpDesk::About1Click()
{
    TfrmAbout about(&frame);
    Prompts::current().exec(about);
}
