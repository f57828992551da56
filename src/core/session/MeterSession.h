#pragma once
// What lives as long as the program holds a meter, without any window: the
// settings, the document folder, MainTimer, the link (Comm1, Comm2, the
// connection state, LatestReadings), the real-time run, the alarms and the
// data sets. Its parts say what happens through their own signals:
//   Link:    statusChanged, frameDecoded, sampleDue, frameTick, liveFramesStopped
//   Session: runStarted, runStopped, sampleTaken, samplesDiscarded, ...
//   Alarms:  the beginning and end of each alarm
// Views are handed the session and subscribe; the session ties its parts
// together (the link samples only while a run is going).

#include "alarm/AlarmWatch.h"
#include "app/Settings.h"
#include "link/MeterLink.h"
#include "logger/DataSetModel.h"
#include "realtime/RealTimeSession.h"

#include <QObject>
#include <QString>
#include <QTimer>

class MeterSession : public QObject {
    Q_OBJECT
public:
    explicit MeterSession(QObject* parent = nullptr);
    ~MeterSession() override;

    AppSettings Settings;      // RealTimeRate, LastConnectedPort, LastConnectedModel, AnnoColor
    QString DocumentFolder;
    QTimer MainTimer;          // about once a second: keep-alive, samples, watchdog
    MeterLink Link{Settings, MainTimer};
    RealTimeSession Session{Settings, DocumentFolder};
    AlarmWatch Alarms;
    DataSetModel DataSets;     // the data sets shown; replaced by each successful parse
    bool DataSetsUnsaved = false;

    // Tells the link whether a run is going, from the run itself: after every
    // start and end, and where a run ends without a signal (its graph closed).
    void followRun();
};
