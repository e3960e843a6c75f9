#pragma once
// The test classes of the student shell, run one after the other by main.cpp.

#include <QObject>

class QObject;
QObject *makeSettingsTest();
QObject *makeConfigReplyTest();
QObject *makeStartupStepsTest();
QObject *makeDialogKitTest();
QObject *makeStartupChainTest();
QObject *makeConsentTest();
