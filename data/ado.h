#pragma once
// The connection module: the settings file (dbCFG only) and the desk's
// database, whose connection string comes from the connection file beside
// the program.
#include "platform/db/connection.h"

#include <QObject>
#include <QString>

class TDMAdo : public QObject {
    Q_OBJECT
public:
    explicit TDMAdo(QObject *parent = nullptr);

    void DataModuleCreate();

    zdb::Connection *ADOConnection;  // settings file
    zdb::Connection *ADOConnection1; // the desk's database

    // The folder of the program file; tests point it elsewhere.
    static QString programFolder();
    static void setProgramFolder(const QString &folder);

    // The settings file beside the program (dbCFG).
    static QString settingsFilePath();

    // The connection file in `folder`, found whatever the letter case of its
    // name; empty when there is none.
    static QString findConnectionFile(const QString &folder);
    // Lines joined with nothing between them, each cut to its first 100
    // characters. Throws when the file cannot be read.
    static QString readConnectionFile(const QString &path);
};

extern TDMAdo *DMAdo;
