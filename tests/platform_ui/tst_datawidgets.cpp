// Data-aware widgets over real datasets on both engines: the grid and its
// painter, the edit box (probes, typing, texts its field cannot take) and the
// look-up list, unbound and bound to a record.
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/displayformat.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "testdb.h"

#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace zdb;

// Each test binds widgets to a real database built for one engine; the members hold that database
// for the test and are released in cleanup.
class TestDataWidgets : public QObject {
    Q_OBJECT
    std::unique_ptr<testdb::Desk> desk;
    // Connection, table and data source are opened in that order by openStatuses and depend on one
    // another.
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Table> status;
    std::unique_ptr<DataSource> source;

    // dbSTATUS with LIBERADO (permitted), BLOQUEADO, SUSPENSO.
    void openStatuses()
    {
        // Reads the engine column of the current data row, so only tests whose data rows give an
        // engine may call this.
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine, false, false);
        // Two rows added to the one dbSTATUS already holds, giving three: LIBERADO, BLOQUEADO and
        // SUSPENSO, the order the tests expect.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbSTATUS (STATUS, PERMITIDO) VALUES ('BLOQUEADO', FALSE);"
                                           "INSERT INTO dbSTATUS (STATUS, PERMITIDO) VALUES ('SUSPENSO', FALSE);"));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        status = std::make_unique<Table>(conn.get(), QStringLiteral("dbSTATUS"));
        status->open();
        // Widgets bind to this source, not to the table directly.
        source = std::make_unique<DataSource>(status.get());
    }

private slots:
    // Released in reverse order of creation, each object before the one it depends on.
    void cleanup()
    {
        source.reset();
        status.reset();
        conn.reset();
        desk.reset();
    }

    // One data row per engine.
    void gridFollowsDataSet_data() { testdb::engineRows(); }
    void gridFollowsDataSet()
    {
        openStatuses();
        zui::DBGrid grid;
        grid.resize(400, 200);
        grid.setDataSource(source.get());
        // Each column gives a caption, a field name and a width in pixels.
        grid.setColumns({{"ID", "ID_STATUS", 40}, {"Status", "STATUS", 120}, {"Permitido", "PERMITIDO", 60}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Status"));
        QCOMPARE(grid.columnWidth(1), 120);
        // Grid rows count from 0 and records from 1: record 1 is row 0, and last() on three
        // records selects row 2.
        QCOMPARE(grid.currentIndex().row(), 0);

        status->last();
        QCOMPARE(grid.currentIndex().row(), 2);
        // A click on a row moves the dataset there.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(1, 1).center());
        // Row 1 clicked is record 2, BLOQUEADO.
        QCOMPARE(status->recNo(), 2);
        QCOMPARE(status->fieldByName("STATUS")->asString(), QStringLiteral("BLOQUEADO"));
        // Keys move it too.
        QTest::keyClick(&grid, Qt::Key_Down);
        // Down from record 2 moves to record 3.
        QCOMPARE(status->recNo(), 3);

        // A row being inserted shows in its place; cancelling removes it.
        status->first();
        // Inserting after first() puts the new row at the top, so the grid shows four rows with
        // NOVO in row 0.
        status->insert();
        status->fieldByName("STATUS")->setAsString("NOVO");
        QCOMPARE(grid.model()->rowCount(), 4);
        QCOMPARE(grid.displayText(0, 1), QStringLiteral("NOVO"));
        QCOMPARE(grid.currentIndex().row(), 0);
        status->cancel();
        QCOMPARE(grid.model()->rowCount(), 3);

        // A click on another row while a new row is pending lands on the row
        // clicked, whether the new row is dropped (unchanged) or saved where
        // it stands (changed). Row 2 shows BLOQUEADO in both cases.
        for (bool changed : {false, true}) {
            status->first();
            status->insert();
            if (changed)
                status->fieldByName("STATUS")->setAsString("NOVO");
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(2, 1).center());
            QCOMPARE(status->state(), DataSetState::Browse);
            QCOMPARE(status->fieldByName("STATUS")->asString(), QStringLiteral("BLOQUEADO"));
            // The unchanged row is dropped, leaving three records; the changed one is saved,
            // making four.
            QCOMPARE(status->recordCount(), changed ? 4 : 3);
        }
        status->close();
        // A closed dataset leaves the grid with no rows.
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    void painterGetsEachRow_data() { testdb::engineRows(); }
    void painterGetsEachRow()
    {
        openStatuses();
        zui::DBGrid grid;
        grid.resize(400, 200);
        grid.setDataSource(source.get());
        // NAO_EXISTE names no field of the table, so cells of that column get no field.
        grid.setColumns({{"Status", "STATUS", 120}, {"Permitido", "PERMITIDO", 60}, {"Nada", "NAO_EXISTE", 40}});
        QMap<QPair<int, int>, QVariant> seen;
        QList<int> selectedRows;
        int currentWhilePainting = -1;
        grid.setDrawColumnCell([&](const zui::GridCell &cell) {
            // Cells without a field record the marker text, as cell (1, 2) is checked to show.
            seen[{cell.row, cell.column}] = cell.field ? cell.grid->value(cell.row, cell.column) : QVariant("no field");
            // Only column 0 is counted, so each selected row appears once.
            if (cell.selected && cell.column == 0)
                selectedRows << cell.row;
            // After painting, the dataset is still on record 2: reading rows to paint them leaves
            // the current record where it was.
            currentWhilePainting = status->recNo();
            cell.painter->fillRect(cell.rect, Qt::magenta);
        });
        // Record 2 is grid row 1, the only row the painter sees as selected.
        status->setRecNo(2);
        // grab() paints the grid without showing it, which is when the painter is called.
        const QImage shot = grid.grab().toImage();
        QCOMPARE(seen.value({0, 0}).toString(), QStringLiteral("LIBERADO"));
        QCOMPARE(seen.value({2, 0}).toString(), QStringLiteral("SUSPENSO"));
        QCOMPARE(seen.value({0, 1}).toBool(), true);
        QCOMPARE(seen.value({1, 1}).toBool(), false);
        QCOMPARE(seen.value({1, 2}).toString(), QStringLiteral("no field"));
        QCOMPARE(selectedRows, QList<int>{1});
        QCOMPARE(currentWhilePainting, 2);
        // The painter covers the cell: nothing of the default drawing is left inside it.
        const QRect cell = grid.cellRect(1, 0).translated(grid.viewport()->pos());
        QCOMPARE(shot.pixelColor(cell.center()), QColor(Qt::magenta));
        // A point just inside the corner checks that the fill reaches the cell's edge, not just
        // its middle.
        QCOMPARE(shot.pixelColor(cell.topLeft() + QPoint(1, 1)), QColor(Qt::magenta));
    }

    void defaultTextAndCheckBox()
    {
        // Both images start white; a ticked and an unticked box must differ, and an unticked box
        // must still draw something.
        QImage ticked(40, 20, QImage::Format_RGB32), unticked(40, 20, QImage::Format_RGB32);
        QWidget w;
        for (auto [img, on] : {std::pair{&ticked, true}, std::pair{&unticked, false}}) {
            img->fill(Qt::white);
            QPainter p(img);
            zui::drawCheckBox(&p, img->rect(), on, &w);
        }
        QVERIFY(ticked != unticked);
        QImage blank(40, 20, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(unticked != blank);
    }

    void editShowsAndWrites_data() { testdb::engineRows(); }
    void editShowsAndWrites()
    {
        openStatuses();
        // The read-only probe shows the key of the current record, starting at record 1.
        zui::DBEdit probe;
        probe.setDataSource(source.get());
        probe.setDataField("ID_STATUS");
        probe.setReadOnly(true);
        // Connected after binding, so it counts only the change made by the move to record 2:
        // exactly one.
        QSignalSpy changes(&probe, &QLineEdit::textChanged);
        QCOMPARE(probe.text(), QStringLiteral("1"));
        status->next();
        QCOMPARE(probe.text(), QStringLiteral("2"));
        QCOMPARE(changes.size(), 1);
        status->insert(); // a new row has no key yet
        // The box follows the inserted row and shows nothing; cancelling returns to record 2.
        QCOMPARE(probe.text(), QString());
        status->cancel();
        // A read-only box writes nothing.
        QTest::keyClicks(&probe, "9");
        // Typing into the read-only probe left the dataset in browse.
        QCOMPARE(status->state(), DataSetState::Browse);

        zui::DBEdit edit;
        edit.setDataSource(source.get());
        edit.setDataField("STATUS");
        // Bound while the dataset sits on record 2, so it shows BLOQUEADO straight away.
        QCOMPARE(edit.text(), QStringLiteral("BLOQUEADO"));
        edit.selectAll();
        // Typing replaces the selected text; the first key puts the dataset in edit and each key
        // writes the field.
        QTest::keyClicks(&edit, "LIVRE");
        QCOMPARE(status->state(), DataSetState::Edit);
        QCOMPARE(status->fieldByName("STATUS")->asString(), QStringLiteral("LIVRE"));
        status->post();
        status->requery();
        // The record is found again by its key after the requery, before the shown text is
        // checked.
        QVERIFY(status->locate("ID_STATUS", 2));
        QCOMPARE(edit.text(), QStringLiteral("LIVRE"));

        // A masked box stores what was typed with the mask's literals. The
        // text stored (LIVRE) does not fit the mask: the box shows it as it
        // is until it is emptied.
        status->fieldByName("STATUS")->editMask = QStringLiteral("!\\(99\\)0000-0000;1;_");
        // Refreshing makes the box pick up the mask set on the field.
        status->refresh();
        QCOMPARE(edit.text(), QStringLiteral("LIVRE"));
        edit.selectAll();
        // Delete empties the box and Home puts the cursor at the first position, so the ten digits
        // fill the mask from its start.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClicks(&edit, "1133334444");
        // Ten digits typed, stored as (11)3333-4444 with the mask's brackets and dash.
        QCOMPARE(status->fieldByName("STATUS")->asString(), QStringLiteral("(11)3333-4444"));
        // The masked text is never saved.
        status->cancel();

        // No row: empty.
        status->setFilter("ID_STATUS = 99");
        status->setFiltered(true);
        QCOMPARE(probe.text(), QString());
        status->close();
        // A closed dataset empties the edit box too.
        QCOMPARE(edit.text(), QString());
    }

    // Which stored texts a masked box can show as they are; the others it
    // shows without its mask.
    void storedTextFitsMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fits");
        // The rows show that positions written 9 may hold a blank ("(  )3333-4444" fits) while
        // positions written 0 need a digit ("(11)3333-444" does not).
        const QString phone = QStringLiteral("!\\(99\\)0000-0000;1;_");
        const QString cpf = QStringLiteral("999.999.999-99;1;_");
        QTest::newRow("phone") << phone << "(11)3333-4444" << true;
        QTest::newRow("phone without area code digits") << phone << "(  )3333-4444" << true;
        QTest::newRow("nine-digit mobile") << phone << "(11)98765-4321" << false;
        QTest::newRow("phone a digit short") << phone << "(11)3333-444" << false;
        QTest::newRow("phone without its literals") << phone << "1133334444" << false;
        QTest::newRow("letters in a phone") << phone << "(11)CASA-4444" << false;
        // An empty stored text fits any mask.
        QTest::newRow("nothing stored") << phone << "" << true;
        QTest::newRow("CPF") << cpf << "123.456.789-09" << true;
        QTest::newRow("CPF of bare digits") << cpf << "12345678909" << false;
    }
    void storedTextFitsMask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, stored);
        QFETCH(bool, fits);
        // Only fitsEditMask is tested here, with no widget.
        QCOMPARE(zdb::fitsEditMask(mask, stored), fits);
    }

    // A text typed into a box that does not read as its column's type stops
    // the save with a warning naming the box; nothing reaches the database.
    void typedTextReadAsColumnType_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: the text is taken
        QTest::addColumn<QString>("stored");  // the column's text after the save
        const QString time = QStringLiteral(" 90:00;1;_");
        const QString date = QStringLiteral("00/00/0000;1;_");
        const QString badge = QStringLiteral("O número digitado em \"Nª do Crachá\" não é válido!\n"
                                             "Digite apenas algarismos e salve novamente!");
        const QString entry = QStringLiteral("A hora digitada em \"Entrada Permitida até\" não é válida!\n"
                                             "Digite a hora como HH:MM, de 00:00 a 23:59, e salve novamente!");
        const QString changedOn = QStringLiteral("A data digitada em \"Alterado dia:\" não é válida!\n"
                                                 "Digite a data como DD/MM/AAAA e salve novamente!");
        const QString changedAt = QStringLiteral("A data e hora digitadas em \"Alterado dia:\" não são válidas!\n"
                                                 "Digite-as como DD/MM/AAAA HH:MM:SS e salve novamente!");
        // An empty mask means the box has none; an empty stored text means the column is left null
        // after the save.
        const struct {
            const char *name, *field, *caption;
            QString mask;
            const char *typed;
            QString refusal;
            const char *stored;
        } cases[] = {
            {"letters after digits", "CRACHA", "Nª do Crachá", {}, "12AB", badge, ""},
            {"letters alone", "CRACHA", "Nª do Crachá", {}, "AB", badge, ""},
            {"hour past 23", "ENTRADA", "Entrada Permitida até", time, "2599", entry, ""},
            {"hour without minutes", "ENTRADA", "Entrada Permitida até", time, "9", entry, ""},
            {"day past the month", "DATA_ALTERADO", "Alterado dia:", date, "31022026", changedOn, ""},
            {"moment unmasked", "DATA_ALTERADO", "Alterado dia:", {}, "05/01/2026 25:00:00", changedAt, ""},
            {"good number", "CRACHA", "Nª do Crachá", {}, "123", {}, "123"},
            {"good hour", "ENTRADA", "Entrada Permitida até", time, "0830", {}, "08:30:00"},
            {"good date", "DATA_ALTERADO", "Alterado dia:", date, "25122026", {}, "25/12/2026"},
            {"number emptied", "CRACHA", "Nª do Crachá", {}, "", {}, ""},
            {"masked hour left blank", "ENTRADA", "Entrada Permitida até", time, "", {}, ""},
        };
        // Row names join the engine and the case name.
        for (const QString &e : testdb::engines())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(c.name)))
                    << e << QString::fromLatin1(c.field) << QString::fromUtf8(c.caption) << c.mask
                    << QString::fromLatin1(c.typed) << c.refusal << QString::fromLatin1(c.stored);
    }
    void typedTextReadAsColumnType()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        // The visitor row the box edits: LUCAS, with badge 7, an entry hour and a change date.
        desk = testdb::makeDesk(engine, false, false);
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbVISITANTE (NOME, CRACHA, ENTRADA, DATA_ALTERADO, ID_STATUS)"
                                           " VALUES ('LUCAS', 7, '1899-12-30 08:00:00', '2026-01-05 09:15:00', 1)"));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        Table visitors(conn.get(), QStringLiteral("dbVISITANTE"));
        visitors.open();
        // The mask goes on the field before the box is bound, so the box shows it from the start.
        visitors.fieldByName(field)->editMask = mask;
        DataSource src(&visitors);
        // Reads the column through a new table on the same connection, so it gives what the
        // database holds, not the edited buffer.
        auto storedText = [&] {
            Table fresh(conn.get(), QStringLiteral("dbVISITANTE"));
            fresh.open();
            return fresh.fieldByName(field)->asString();
        };
        const QString before = storedText();

        QWidget window;
        // The label is the box's buddy; the warning quotes the label's caption.
        auto *label = new QLabel(caption, &window);
        auto *box = new zui::DBEdit(&window);
        label->setBuddy(box);
        box->setDataSource(&src);
        box->setDataField(field);
        auto *nav = new zui::DBNavigator(&window);
        nav->setDataSource(&src);
        QList<zui::MessageRecord> boxes;
        // Every message box is recorded and answered Ok without showing, and the guard removes the
        // hook however the test leaves.
        zui::setMessageHook([&boxes](const zui::MessageRecord &r) {
            boxes << r;
            return int(zui::MbOk);
        });
        auto unhook = qScopeGuard([] { zui::setMessageHook({}); });

        // The box is emptied and the cursor put at its start before typing, as in the masked edit
        // above.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box, typed);
        // Kept to show that a refused text stays in the box.
        const QString shown = box->text();
        // The save goes through the navigator, which is where the text is read as the column's
        // type.
        nav->click(zui::NavButton::Post);

        // A taken text shows no warning and leaves browse state; for example 0830 typed in the
        // hour mask is stored as 08:30:00.
        if (refusal.isEmpty()) {
            QCOMPARE(boxes.size(), 0);
            QCOMPARE(visitors.state(), DataSetState::Browse);
            QCOMPARE(storedText(), stored);
            QCOMPARE(visitors.fieldByName(field)->isNull(), stored.isEmpty());
            return;
        }
        // A refused text gives one warning titled Aviso, leaves the dataset in edit with the text
        // still in the box, and writes nothing.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(boxes[0].text, refusal);
        QCOMPARE(visitors.state(), DataSetState::Edit);
        QCOMPARE(box->text(), shown);
        QCOMPARE(storedText(), before);

        // The refusal lives as long as the typed text: cancelling drops both.
        nav->click(zui::NavButton::Cancel);
        QCOMPARE(visitors.state(), DataSetState::Browse);
        QVERIFY(box->text() != shown);
        // Saving with no new typing after the cancel gives no second warning.
        visitors.edit();
        nav->click(zui::NavButton::Post);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(visitors.state(), DataSetState::Browse);
        QCOMPARE(storedText(), before);
    }

    void lookupListGivesKey_data() { testdb::engineRows(); }
    void lookupListGivesKey()
    {
        openStatuses();
        // Record 3 is current before the list is filled, to show filling it does not move the
        // dataset.
        status->setRecNo(3);
        zui::DBLookupComboBox box;
        box.setListSource(source.get());
        box.setKeyField("ID_STATUS");
        box.setListField("STATUS");
        // One item per status row, in the dataset's order.
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(1), QStringLiteral("BLOQUEADO"));
        // An unbound box starts with no item chosen and a null key.
        QVERIFY(box.keyValue().isNull());
        QCOMPARE(status->recNo(), 3); // listing moved nothing
        // Down with nothing chosen picks the first item.
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.currentText(), QStringLiteral("LIBERADO"));
        // Setting a key selects the item with that key; ID 2 is BLOQUEADO.
        box.setKeyValue(2);
        QCOMPARE(box.keyValue().toLongLong(), 2);
        QCOMPARE(status->recNo(), 3); // bound to no record
        status->requery();
        // The choice survives a requery of the list's dataset.
        QCOMPARE(box.currentText(), QStringLiteral("BLOQUEADO"));
        // A null key clears the choice.
        box.setKeyValue(QVariant());
        QVERIFY(box.keyValue().isNull());
    }

    // Bound to a record, the list shows the row whose key the field holds and
    // a choice writes the key into the field.
    void lookupBoundToRecord_data() { testdb::engineRows(); }
    void lookupBoundToRecord()
    {
        openStatuses();
        // ANA holds status 2 and BIA status 3, so the box shows BLOQUEADO on ANA and SUSPENSO on
        // BIA.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS) VALUES ('ANA', 2), ('BIA', 3);"));
        Table visitors(conn.get(), QStringLiteral("dbVISITANTE"));
        visitors.open();
        DataSource visitorSource(&visitors);
        zui::DBLookupComboBox box;
        box.setListSource(source.get());
        box.setKeyField("ID_STATUS");
        box.setListField("STATUS");
        box.setDataSource(&visitorSource);
        box.setDataField("ID_STATUS");
        QCOMPARE(box.currentText(), QStringLiteral("BLOQUEADO"));
        visitors.next();
        QCOMPARE(box.currentText(), QStringLiteral("SUSPENSO"));
        visitors.insert();
        // The inserted row's key field is empty, so no item is chosen.
        QCOMPARE(box.currentIndex(), -1); // a new row holds no key
        visitors.cancel();
        QCOMPARE(box.currentText(), QStringLiteral("SUSPENSO"));

        // Up from SUSPENSO chooses BLOQUEADO and writes its key, 2, into BIA's field, putting the
        // visitor dataset in edit.
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(box.currentText(), QStringLiteral("BLOQUEADO"));
        QCOMPARE(visitors.state(), DataSetState::Edit);
        QCOMPARE(visitors.fieldByName("ID_STATUS")->asInteger(), 2);
        visitors.post();
        QCOMPARE(visitors.fieldByName("NOME")->asString(), QStringLiteral("BIA"));
        QCOMPARE(visitors.fieldByName("ID_STATUS")->asInteger(), 2);
        // The status dataset never left browse while the key was written.
        QCOMPARE(status->state(), DataSetState::Browse); // the list is only read
    }

    // Memo, check box, radio group and date edit on a doorman's row.
    void fieldControlsReadAndWrite_data() { testdb::engineRows(); }
    // The engine is read here directly, since openStatuses is not used.
    void fieldControlsReadAndWrite()
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine, false, false);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        // The doorman row dbZODAZADE holds at start: no address, active, period 1 and no admission
        // date.
        Table doormen(conn.get(), QStringLiteral("dbZODAZADE"));
        doormen.open();
        DataSource src(&doormen);
        zui::DBMemo memo;
        zui::DBCheckBox active(QStringLiteral("Ativo"));
        zui::DBRadioGroup period(QStringLiteral("Período"));
        zui::DBDateEdit admitted;
        memo.link()->setDataSource(&src);
        memo.link()->setDataField("ENDERECO");
        active.link()->setDataSource(&src);
        active.link()->setDataField("ATIVO");
        period.link()->setDataSource(&src);
        period.link()->setDataField("PERIODO");
        // Captions and stored values pair up by position: Diurno is 1 and Noturno is 2, so
        // choosing item 1 stores 2.
        period.setItems({"Diurno", "Noturno"}, {"1", "2"});
        admitted.link()->setDataSource(&src);
        admitted.link()->setDataField(QStringLiteral("ADMISSÃO"));

        QCOMPARE(memo.toPlainText(), QString());
        QVERIFY(active.isChecked());
        QCOMPARE(period.itemIndex(), 0);
        // A null date shows as the minimum date with a blank text.
        QCOMPARE(admitted.date(), admitted.minimumDate()); // no date: blank
        QCOMPARE(admitted.text(), QStringLiteral(" "));

        // Typing into the memo starts the edit the other controls then join.
        QTest::keyClicks(&memo, "Rua A");
        QCOMPARE(doormen.state(), DataSetState::Edit);
        active.click();
        period.item(1)->click();
        admitted.setDate(QDate(2020, 3, 5));
        doormen.post();
        doormen.requery();
        QCOMPARE(doormen.fieldByName("ENDERECO")->asString(), QStringLiteral("Rua A"));
        QCOMPARE(doormen.fieldByName("ATIVO")->asBoolean(), false);
        QCOMPARE(doormen.fieldByName("PERIODO")->asInteger(), 2);
        // A date chosen in the date edit is stored at midnight.
        QCOMPARE(doormen.fieldByName(QStringLiteral("ADMISSÃO"))->asDateTime(), QDateTime(QDate(2020, 3, 5), QTime(0, 0)));
        QCOMPARE(memo.toPlainText(), QStringLiteral("Rua A"));
        QCOMPARE(period.itemIndex(), 1);

        // Cancelling an edit shows the stored values again; a closed dataset shows nothing.
        active.click();
        // After the requery the stored value is false, so a click ticks the box; cancelling
        // unticks it again.
        QVERIFY(active.isChecked());
        doormen.cancel();
        QVERIFY(!active.isChecked());
        doormen.close();
        // A closed dataset leaves no item chosen.
        QCOMPARE(period.itemIndex(), -1);
        QCOMPARE(memo.toPlainText(), QString());
    }

    void navigatorActs_data() { testdb::engineRows(); }
    void navigatorActs()
    {
        openStatuses();
        zui::DBNavigator nav;
        nav.show();
        nav.setDataSource(source.get());
        using B = zui::NavButton;
        // One digit per button in NavButton order, 1 for enabled; index 7 is Post, as the hint
        // check shows.
        auto enabled = [&] {
            QString out;
            for (int i = 0; i < zui::kNavButtons; ++i)
                out += nav.button(B(i))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return out;
        };
        // On the first of three rows the first two buttons are off; after Last the third and
        // fourth are.
        QCOMPARE(enabled(), QStringLiteral("0011111001")); // on the first of three rows
        nav.click(B::Last);
        QCOMPARE(status->recNo(), 3);
        QCOMPARE(enabled(), QStringLiteral("1100111001"));
        QList<B> after;
        // Called after a button acts, whether by a mouse click or by click(); the Last click came
        // before it was set and is not recorded.
        nav.onClick = [&](B b) { after << b; };
        QTest::mouseClick(nav.button(B::Prior), Qt::LeftButton);
        QCOMPARE(status->recNo(), 2);
        // While a row is written the moves stay offered: a move saves it first.
        nav.click(B::Insert);
        // The pattern while inserting; editing the first row gives the same but with the first two
        // off.
        QCOMPARE(enabled(), QStringLiteral("1111000110"));
        nav.click(B::Cancel);
        QCOMPARE(after, (QList<B>{B::Prior, B::Insert, B::Cancel}));
        nav.click(B::First);
        status->edit();
        QCOMPARE(enabled(), QStringLiteral("0011000110"));
        status->cancel();

        bool answer = false;
        // With the answer false Delete removes nothing; with true it removes the current row.
        nav.confirmDelete = [&] { return answer; };
        nav.click(B::Delete);
        QCOMPARE(status->recordCount(), 3);
        answer = true;
        nav.click(B::Delete);
        QCOMPARE(status->recordCount(), 2);

        // Hints stay with their buttons when only some buttons show.
        QStringList hints;
        for (int i = 0; i < zui::kNavButtons; ++i)
            hints << QStringLiteral("hint %1").arg(i);
        nav.setHints(hints);
        // Hints are matched to buttons by their place in NavButton, not among the buttons shown,
        // so Post keeps hint 7.
        nav.setVisibleButtons({B::Edit, B::Post, B::Cancel, B::Refresh});
        QVERIFY(nav.button(B::First)->isHidden());
        QVERIFY(!nav.button(B::Post)->isHidden());
        QCOMPARE(nav.button(B::Post)->toolTip(), QStringLiteral("hint 7"));
    }

    // A navigator in a window nobody sees yet does not read the rows for its
    // buttons; they are right once it shows, or once something else read them.
    void hiddenNavigatorWaits_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("readElsewhere");
        for (const QString &e : testdb::engines())
            for (bool elsewhere : {false, true})
                QTest::newRow(qPrintable(e + (elsewhere ? " read elsewhere" : " shown"))) << e << elsewhere;
    }
    void hiddenNavigatorWaits()
    {
        QFETCH(bool, readElsewhere);
        openStatuses();
        QWidget window;
        auto *nav = new zui::DBNavigator(&window);
        nav->setDataSource(source.get());
        // Binding the hidden navigator read no rows, so it cannot yet know there is a next row.
        QVERIFY(!status->rowsRead());
        QVERIFY(!nav->button(zui::NavButton::Next)->isEnabled());
        if (readElsewhere) {
            // recordCount reads the rows, and the navigator's buttons follow without being shown.
            QCOMPARE(status->recordCount(), 3);
            QVERIFY(nav->button(zui::NavButton::Next)->isEnabled());
            QVERIFY(!nav->button(zui::NavButton::Prior)->isEnabled());
            return;
        }
        // Showing the window makes the navigator read the rows.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(status->rowsRead());
        QVERIFY(nav->button(zui::NavButton::Next)->isEnabled());
        QVERIFY(!nav->button(zui::NavButton::Prior)->isEnabled());
    }
};

QTEST_MAIN(TestDataWidgets)
#include "tst_datawidgets.moc"
