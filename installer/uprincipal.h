#pragma once
// The database installer's wizard: four pages that find the servers, test a
// login and write the desk's connection file, create the database, run the
// table script and check each result.
#include "installer/engine.h"
#include "installer/widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

class TFrmCriaBanco : public QWidget {
    Q_OBJECT
public:
    // arguments: the program's command line, program name first.
    explicit TFrmCriaBanco(const QStringList &arguments, QWidget *parent = nullptr);
    ~TFrmCriaBanco() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;

    // Page 1: server, login, connection file.
    QLabel *Label1;
    QComboBox *ComboBox1;
    TLinkLabel *Button3;
    QLabel *Label2, *Label3;
    QLineEdit *Edit1, *Edit2;
    QPushButton *Button9, *Button10, *Button4;
    QPlainTextEdit *Memo1;

    // Page 2: database folder and creation.
    QGroupBox *RadioGroup1;
    QRadioButton *RadioGroup1Item0, *RadioGroup1Item1;
    QLabel *Label5;
    TDirectoryEdit *DirectoryEdit1;
    QPushButton *Button1, *Button13, *Button12, *Button11;
    QPlainTextEdit *Memo2;

    // Page 3: tables.
    QPushButton *Button2, *Button14, *Button8, *Button5;
    QPlainTextEdit *Memo3;

    // Page 4.
    QLabel *Label4;
    QPushButton *Button7, *Button6;

    // Values read from the settings at start, kept for the whole run.
    QString SQLPath, ZodazadePath, SqlProgramDir;

    // The connection of the tests (login, database, tables).
    morvante::AdoConnection ADOConnection1;
    // The doormen's table over it: the table test.
    morvante::AdoTable ADOTable1;

    void FormCreate();
    void Label6Click();
    void RadioGroup1Click();
    void Button9Click();
    void Button10Click();
    void Button1Click();
    void Button13Click();
    void Button2Click();
    void Button14Click();

    int RadioGroup1ItemIndex() const;
    void setRadioGroup1ItemIndex(int index);

    // Path of the connection file the save step writes.
    QString connectionFilePath() const;
    // The SQLite database file in the folder box's folder.
    QString sqliteDatabaseFile() const;

private:
    // Points ADOConnection1 at what the saved connection file says, read as
    // the desk reads it.
    bool useConnectionFile(QString *error);
    // The saved connection file's database becomes the file just made.
    void pointConnectionFileAt(const QString &databaseFile);
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildPage4();
    void enableStep(QPushButton *button);
    static void memoChange(QPlainTextEdit *memo);

    QStringList m_arguments;
};
