#pragma once

#include "Dialogs.h"

#include <QString>

#include <vector>

// Answers the window's dialogs as told and records what was asked and shown, so a test can check
// that a command asked for nothing it should not have.
class RecordingDialogs : public Dialogs
{
public:
    struct Request
    {
        QString title;
        QString filter;
        QString folder; // only the save dialog starts in a chosen folder
    };
    struct Warning
    {
        QString title;
        QString text;
    };

    QString openFileName(QWidget*, const QString& title, const QString& filter) override
    {
        openRequests.push_back({title, filter, {}});
        return openAnswer;
    }
    QString saveFileName(QWidget*, const QString& title, const QString& filter, const QString& folder) override
    {
        saveRequests.push_back({title, filter, folder});
        return saveAnswer;
    }
    void warning(QWidget*, const QString& title, const QString& text) override { warnings.push_back({title, text}); }

    QString openAnswer;
    QString saveAnswer;
    std::vector<Request> openRequests;
    std::vector<Request> saveRequests;
    std::vector<Warning> warnings;
};
