/*
 * Builds the SQL text that creates the SQLite tables of a run base and a plant base, and keeps the
 * lists of their tables and later columns; nothing here runs a statement. Columns gathers
 * declarations in order, createTable turns them into one statement, and framed puts a transaction
 * round a whole script. cotabColumns takes its names from the list cotab is created from, so the
 * two agree. The arrays of added columns feed the create script, and addColumnStatement turns an
 * entry into an upgrade of an older base. A plant script needs its database attached as plant.
 */
#include "runbaseschema.h"

#include "runchanges.h"

#include <initializer_list>

namespace {

// Column declarations of one table, in declaration order.
class Columns
{
public:
    // Several columns declared alike.
    Columns& add(std::initializer_list<const char*> names, const char* declaration)
    {
        for (const char* name : names) {
            items << QString("%1 %2").arg(name, declaration);
        }
        return *this;
    }
    // The braces make a one-name list, and a braced list prefers the overload with the
    // initializer_list; without them this method would call itself without end.
    Columns& add(const char* name, const char* declaration) { return add({name}, declaration); }
    // prefix1 ... prefixN.
    Columns& series(const char* prefix, int last, const char* declaration)
    {
        for (int i = 1; i <= last; ++i) {
            items << QString("%1%2 %3").arg(prefix).arg(i).arg(declaration);
        }
        return *this;
    }
    // first1, second1, first2, second2, first3, second3 (patterns with %1).
    Columns& numberedPairs(const char* first, const char* firstDeclaration, const char* second,
                           const char* secondDeclaration)
    {
        // For numbers inside the name, which series cannot place: MAXFL%1NAM and MAXFL%1THR give
        // MAXFL1NAM, MAXFL1THR, MAXFL2NAM and so on up to MAXFL3THR.
        for (int i = 1; i <= 3; ++i) {
            items << QString(first).arg(i) + " " + firstDeclaration
                  << QString(second).arg(i) + " " + secondDeclaration;
        }
        return *this;
    }
    // X1, Y1, ... X20, Y20.
    Columns& vertices(const char* declaration)
    {
        for (int i = 1; i <= 20; ++i) {
            items << QString("X%1 %2").arg(i).arg(declaration)
                  << QString("Y%1 %2").arg(i).arg(declaration);
        }
        return *this;
    }
    // A lone "CONSTRAINT <name>" element closing the list.
    Columns& constraint(const char* name)
    {
        // SQLite accepts a constraint name with nothing behind it and enforces nothing for it; the
        // primary key is the one declared on the column. Columns may not follow a table
        // constraint, so this has to be the last call of a chain.
        items << QString("CONSTRAINT %1").arg(name);
        return *this;
    }
    QString text() const { return items.join(",\n    "); }
    QStringList names() const
    {
        // Takes the first word of each item, so "RUNFILE nvarchar(80) NULL" gives RUNFILE. A name
        // written in brackets would come back with them; the two lists asked for names, cotab and
        // bckval, have none.
        QStringList result;
        for (const QString& item : items) {
            if (!item.startsWith("CONSTRAINT ")) {
                result << item.section(' ', 0, 0);
            }
        }
        return result;
    }

private:
    QStringList items;
};

QString createTable(const QString& name, const Columns& columns, bool withoutRowid = false)
{
    // A table that already exists is left as it is, so running a script again adds no missing
    // column to it; the alter statements below are for that. WITHOUT ROWID asks for a primary key
    // and rules out AUTOINCREMENT, so only tables with a text key pass true.
    return QString("CREATE TABLE if not exists %1 (\n    %2)%3;\n")
        .arg(name, columns.text(), withoutRowid ? " WITHOUT ROWID" : "");
}

QString framed(const QString& statements)
{
    return "PRAGMA foreign_keys = off;\nBEGIN TRANSACTION;\n" + statements
           + "COMMIT TRANSACTION;\nPRAGMA foreign_keys = on;\n";
}

Columns cotab()
{
    Columns c;
    // SQLite takes only a general kind from these types: nvarchar means text, bit and numeric mean
    // a number where the value looks like one, and the lengths are not enforced. As text, the run
    // id keeps its leading blanks, so "    7" and "7" are two different keys.
    c.add("RUNID", "nvarchar(5) NOT NULL PRIMARY KEY ASC")
        .add("RUNFILE", "nvarchar(80) NULL")
        .add({"TITLEONE", "TITLETWO"}, "nvarchar(68) NULL")
        .add("MODEL", "nvarchar(6) NULL")
        .add({"MODELODFAULT", "MODELOCONC", "MODELODEPOS", "MODELODDEP", "MODELOWDEP",
              "MODELODRYDPLT", "MODELOWETDPLT", "MODELONOURBTRAN", "MODELONOSTD",
              "MODELONOWARN", "MODELOBETA", "MODELOWARNCHKD", "MODELONOCHKD", "MODELOURBAN",
              "MODELOAREADPLT", "MODELOSCREEN", "MODELOSCIM", "MODELOPVMRM", "MODELOPVMRM2",
              "MODELOOLM", "MODELOPSDCREDIT", "MODELOFASTALL", "MODELOFASTAREA",
              "MODELONODRYDPLT", "MODELONOWETDPLT", "MODELOLOWWIND1", "MODELOLOWWIND2",
              "MODELOLOWWIND3", "MODELOVECTORWS"},
             "bit NULL")
        .add({"AVERTIME1", "AVERTIME2", "AVERTIME3"}, "nvarchar(6) NULL")
        .add("POLLUTID", "nvarchar(8) NULL")
        .add("HALFLIFE", "numeric(8, 2) NULL")
        .add("DCAYCOEFF", "numeric(14, 6) NULL")
        .add("TERRHGTS", "nvarchar(4) NULL")
        .add("FLAGPOLE", "numeric(6, 0) NULL")
        .add({"EVENTFIL", "SAVEFILE"}, "nvarchar(80) NULL")
        .add("DAYINC", "nvarchar(2) NULL")
        .add({"INITFILE", "SAVEFILE2", "BASEFILE", "MULTYEAR"}, "nvarchar(80) NULL")
        .add("EVENTOPT", "nvarchar(6) NULL")
        .add("DEBUGOPT", "bit NULL")
        .add("ERRORFIL", "nvarchar(80) NULL")
        .add("EMIFAC", "numeric(14, 6) NULL")
        .add({"EMILBL", "CONLBL"}, "nvarchar(40) NULL")
        .add("METFILE", "nvarchar(80) NULL")
        .add({"NREGST", "NREGFIN"}, "int NULL")
        .add("ANEMHGT", "numeric(6, 1) NULL")
        .add({"WPROFILE", "SITEFILE"}, "nvarchar(80) NULL")
        .add("SSTAT", "nvarchar(8) NULL")
        .add("SYEAR", "nvarchar(4) NULL")
        .add("USTAT", "nvarchar(8) NULL")
        .add("UYEAR", "nvarchar(4) NULL")
        .add("PSTAT", "nvarchar(8) NULL")
        .add({"PYEAR", "SEYEAR", "UEYEAR", "PEYEAR"}, "nvarchar(4) NULL")
        .add({"STRTYR", "STMON", "STDAY", "STHOUR", "ENDYR", "ENDMON", "ENDDAY", "ENDHOUR"},
             "nvarchar(2) NULL")
        .add("ROTANG", "numeric(4, 0) NULL")
        .series("WINDCAT", 5, "numeric(5, 2) NULL")
        .add("GCNAME", "nvarchar(8) NULL")
        .add("GCXINIT", "numeric(8, 0) NULL")
        .add("GCXNUM", "numeric(4, 0) NULL")
        .add("GCXDELTA", "numeric(6, 0) NULL")
        .add("GCYINIT", "numeric(8, 0) NULL")
        .add("GCYNUM", "numeric(4, 0) NULL")
        .add("GCYDELTA", "numeric(6, 0) NULL")
        .add({"GCXPNTS", "GCYPNTS"}, "nvarchar(300) NULL")
        .add("GPNAME", "nvarchar(8) NULL")
        .add({"GPXINIT", "GPYINIT"}, "numeric(8, 0) NULL")
        .add("GPRDELTA", "numeric(6, 0) NULL")
        .add("GPNUM", "numeric(4, 0) NULL")
        .add("GPADELTA", "numeric(5, 0) NULL")
        .add({"GPRADIALS", "GPANGLES"}, "nvarchar(300) NULL")
        .add({"GDCFILNAM", "GDPFILNAM"}, "nvarchar(80) NULL")
        .add("GDPSOURCE", "nvarchar(8) NULL")
        .add({"BOUNDFIL", "HOUREMISFL", "BUILDINGFL", "RGRIDFIL"}, "nvarchar(80) NULL")
        .add({"TGXOFF", "TGYOFF"}, "numeric(6, 0) NULL")
        .add({"RECT11", "RECT12", "RECT13", "RECT21", "RECT22", "RECT23", "RECT31", "RECT32",
              "RECT33"},
             "nvarchar(3) NULL")
        .add({"MAXT1", "MAXT2", "MAXT3"}, "numeric(3, 0) NULL")
        .add({"DAYT1", "DAYT2", "DAYT3"}, "bit NULL");
    c.numberedPairs("MAXFL%1NAM", "nvarchar(80) NULL", "MAXFL%1THR", "numeric(10, 3) NULL")
        .numberedPairs("PLTFL%1NAM", "nvarchar(80) NULL", "PLTFL%1HVL", "nvarchar(3) NULL");
    c.add({"PSTFL1NAM", "PSTFL1FST", "PSTFL2NAM", "PSTFL2FST", "PSTFL3NAM", "PSTFL3FST",
           "TOXXFL1NAM"},
          "nvarchar(80) NULL")
        .add("TOXXFL1CUT", "numeric(14, 6) NULL")
        .add("TOXXFL2NAM", "nvarchar(80) NULL")
        .add("TOXXFL2CUT", "numeric(14, 6) NULL")
        .add("TOXXFL3NAM", "nvarchar(80) NULL")
        .add("TOXXFL3CUT", "numeric(14, 6) NULL")
        .numberedPairs("RANKFL%1NAM", "nvarchar(80) NULL", "RANKFL%1CUT", "numeric(10, 3) NULL")
        .add("AVGMET", "nvarchar(80) NULL")
        .add({"AGRMODER", "AGRMODEM"}, "numeric(6, 0) NULL")
        .add({"NO2EQUIL", "NO2RATIO"}, "numeric(10, 3) NULL")
        .add("O3FILNAME", "nvarchar(80) NULL")
        .add("O3UNITS", "nchar(5) NULL")
        .add("O3FORMAT", "nvarchar(80) NULL")
        .add("O3VALUE", "numeric(10, 3) NULL")
        .add("O3FLAG", "nchar(7) NULL")
        .add("BKGFLAG", "nvarchar(7) NULL")
        .add("BKGUNITS", "nvarchar(8) NULL")
        .add("RANGE", "numeric(10, 0) NULL")
        .add("POPULATION", "numeric(18, 0) NULL")
        .add("INCLUDE", "nvarchar(80) NULL")
        .add("POLSRCID", "nvarchar(12) NULL")
        .add({"GPRSTART", "GPASTART", "GPANUM"}, "numeric(8, 0) NULL")
        .add({"DMXFL1", "DMXFL2", "DMXFL3", "MSHRFL1", "MSHRFL2", "MSHRFL3", "MULTYRFIL",
              "DBGFL1", "DBGFL2", "DBGFL3"},
             "nvarchar(80) NULL")
        .add({"DBGOPT1", "DBGOPT2", "DBGOPT3"}, "nvarchar(6) NULL")
        .add("PLANT", "nvarchar(40) NULL")
        .add("SUMMFIL", "nvarchar(80) NULL")
        .add("FILEFORM", "nchar(3) NULL")
        .add({"INCHRLY", "NOHEADER"}, "bit NULL")
        .add("HBKGFIL", "nvarchar(80) NULL")
        .add({"MAXDGRP", "MAXDHRGRP"}, "nvarchar(12) NULL")
        .add("REACT", "numeric(10, 6) NULL")
        .add({"FSEAS2", "FSEAS5", "DEPV"}, "numeric(8, 3) NULL")
        .add("EMIFACD", "numeric(14, 6) NULL")
        .add("DEPLBL", "nvarchar(40) NULL")
        .add({"MODELOARM", "MODELOARM2"}, "bit NULL")
        .add("NAAQPROC", "nchar(3) NULL")
        .add("O3SECTORS", "int NULL")
        .add("O3SECTVALS", "nvarchar(50) NULL")
        .add("BGSECTORS", "int NULL")
        .add("BGSECTVALS", "nvarchar(50) NULL")
        .add({"ARM_1hr", "ARM_ann", "ARM2_min", "ARM2_max", "SVMIN", "WSMIN", "FRANMAX"},
             "numeric(8, 3) NULL")
        .add({"LastRunStart", "LastRunEnd", "LastSuccessfulRun"}, "datetime NULL")
        .add("LastSuccessfulModel", "nvarchar(10) NULL")
        .add("URBROUGHNESS", "numeric (10, 3)")
        .add("URBNAME", "varchar(30)")
        .add({"LOW_WIND", "METHOD_2", "AWMADWNW", "AWMAUEFF", "AWMAUTURB", "STREAMLINE",
              "ORD_DWNW", "ORDUEFF", "ORDTURB", "ORDCAV", "AWMADW", "MODELOALPHA"},
             "bit NULL");
    // The added columns come last because ALTER TABLE can only append: a new base then has them
    // where an upgraded one has them, provided the upgrade goes through the arrays in order.
    for (const AddedColumn& column : kAddedCotabColumns) {
        c.add(column.name, column.declaration);
    }
    c.constraint("PK_cotab");
    return c;
}

// Run-base tables after cotab, in script order.
QString runBaseDetailTables()
{
    QString s;
    // ptnum is SQLite's own row number, so inserts leave it out, as AppendGrids does.
    // AUTOINCREMENT keeps a number from being used again after its row is deleted. grid_id is not
    // unique: the receptors of one grid share it.
    s += createTable("grids", Columns()
                                  .add("grid_id", "nvarchar(12) NOT NULL")
                                  .add({"x", "y", "z", "h", "f"}, "numeric(10,1) NULL")
                                  .add("ptnum", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    s += createTable("infodb",
                     Columns().add({"ModBaseVersion", "SoBaseVersion"}, "numeric(8,0) NULL"));
    s += createTable("links", Columns()
                                  .add("linkID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
                                  .add({"linkDatabase", "linkDatasource", "linkUser", "linkPass"},
                                       "nvarchar (255) NULL")
                                  .add({"linkValidatedOn", "DateCreated", "LastModified"},
                                       "datetime NULL"));
    // mrunRunID is the run OpenScenarioRuns filters by, but it has no foreign key to cotab: SQLite
    // neither refuses an unknown run nor minds a deleted one, so code that deletes or renames a
    // run has to deal with these rows itself.
    s += createTable("mrun", Columns()
                                 .add("mrunID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
                                 .add("mrunChemical", "nvarchar(80) NOT NULL")
                                 .add({"mrunPOI", "mrunPOI24"}, "numeric(18, 4) NULL")
                                 .add("mrunscenID", "nvarchar(5) NOT NULL")
                                 .add({"mrunDescription", "mrunRunFile"}, "nvarchar(200) NULL")
                                 .add("mrunRunID", "nvarchar(5) NOT NULL")
                                 .add("mrunProcessingType", "char(15) NULL")
                                 .add({"mrunLastRunStart", "mrunLastRunEnd",
                                       "mrunLastRunSuccessful", "DateCreated", "LastModified"},
                                      "datetime NULL")
                                 .constraint("PK_mrun"));
    // With enforcement on, a row needs an existing mrun row, and that one cannot be deleted before
    // its rows here, as no ON DELETE action is given. PK_mrunstack at the end belongs to the
    // declaration of sstackEmiss and makes no key.
    s += createTable(
        "scenstack",
        Columns()
            .add("sstackID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
            .add("sstackMRUNID",
                 "INTEGER NOT NULL CONSTRAINT FK_scenstack_mrun REFERENCES mrun (mrunid)")
            .add("sstackSourceID", "nvarchar(12) NULL")
            .add("sstackSrcType", "nvarchar(8) NULL")
            .add("sstackEmiss", "numeric(18, 9) NULL CONSTRAINT PK_mrunstack"));
    s += createTable("mcrun", Columns()
                                  .add("mcrunID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
                                  .add("mcrunChemical", "nvarchar(80) NOT NULL")
                                  .add("mcrunser", "nvarchar(5) NOT NULL")
                                  .add("mcrunRunFile", "nvarchar(200) NULL")
                                  .add("mcrunRunID", "nvarchar(5) NOT NULL")
                                  .constraint("PK_mcrun"));
    s += createTable(
        "mcstack",
        Columns()
            .add("mcstackID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
            .add("mcstackMCRUNID",
                 "INTEGER NOT NULL CONSTRAINT FK_mcstack_mcrun REFERENCES mcrun (mcrunid)")
            .add("mcstackSourceID", "nvarchar(12) NULL")
            .add("mcstackSrcType", "nvarchar(8) NULL")
            .add("mcstackEmiss", "numeric(18, 9) NULL CONSTRAINT PK_mcstack"));
    // There is no run id in build, tier and corner: a brec exists once in the whole base, so two
    // runs cannot have different buildings under one brec. Without a rowid the rows are stored in
    // the tree of the key itself.
    s += createTable("build",
                     Columns()
                         .add("brec", "nvarchar(6) NOT NULL PRIMARY KEY ASC")
                         .add("name", "nvarchar(8) NULL")
                         .add("elevation", "numeric(6, 1) NULL")
                         .constraint("PK_build"),
                     true);
    // trec alone is the key, so two buildings cannot both have a tier of the same trec.
    s += createTable("tier",
                     Columns()
                         .add("brec", "nvarchar(6) CONSTRAINT FK_tier_build REFERENCES build "
                                      "(brec) NOT NULL")
                         .add("trec", "nvarchar(6) NOT NULL PRIMARY KEY ASC")
                         .add("elevation", "numeric(6, 1) NULL")
                         .constraint("PK_tier"),
                     true);
    // Rows hang on tier, and tier on build, so with enforcement on filling goes build, tier,
    // corner and deleting goes the other way round.
    s += createTable("corner",
                     Columns()
                         .add("trec", "nvarchar(6) CONSTRAINT FK_corner_tier REFERENCES tier "
                                      "(trec) NOT NULL")
                         .add("crec", "nvarchar(6) NOT NULL PRIMARY KEY ASC")
                         .add({"x", "y"}, "numeric(10, 1) NULL")
                         .constraint("PK_corner"),
                     true);
    return s;
}

// The source columns the run base and the plant base share, from SRCTP to QFLAG.
Columns& sourceCore(Columns& c)
{
    // Appends to the caller's list and returns the same one, so the caller decides what stands
    // before it and may chain further calls. A column added here lands in both bases, but only in
    // newly created ones.
    return c.add("SRCTP", "nvarchar(8) NULL")
        .add("SRCGRP", "nvarchar (8) NULL")
        .add({"XS", "YS", "ZS"}, "NUMERIC (10, 1) NULL")
        .add("HT", "NUMERIC (5, 1) NULL")
        .add({"MEMISS", "AEMISS"}, "NUMERIC (18, 9) NULL")
        .add("STDIA", "NUMERIC (5, 2) NULL")
        .add("STTEMP", "NUMERIC (6, 1) NULL")
        .add({"STVEL", "SYINIT", "SZINIT"}, "NUMERIC (5, 1) NULL")
        .add({"XLEN", "YLEN"}, "NUMERIC (10, 1) NULL")
        .add("ROTATION", "NUMERIC (5, 1) NULL")
        .add("PITVOL", "NUMERIC (15, 1) NULL")
        .add("QFLAG", "nvarchar(7) NULL")
        .add("URBAN", "bit NULL");
}

// The source columns both bases share, from DEPFLAG to the buoyant-line averages.
Columns& sourceTail(Columns& c)
{
    // Apart from sourceCore because the run base puts RUNSRCID and runsrc between the two groups,
    // while the plant base joins them directly.
    return c.add("DEPFLAG", "char(1) NULL")
        .add("LINEID", "INT NULL")
        .add("NO2RATIO", "NUMERIC (10, 3) NULL")
        .add("RADIUS", "NUMERIC (6, 1) NULL")
        .add("NVERTS", "NUMERIC (6, 0) NULL")
        .add("FINEFRACT", "NUMERIC (8, 4) NULL")
        .add("FINEDIAM", "NUMERIC (6, 2) NULL")
        .add("OLMGRP", "nvarchar (12) NULL")
        .add("PSDGRP", "nvarchar(8) NULL")
        .add("BLPGRP", "nvarchar(12) NULL")
        .add("BLAVGLWID", "NUMERIC (6, 1) NULL")
        .add("BLAVGFPRM", "NUMERIC (10, 3) NULL")
        .add({"BLAVGBLEN", "BLAVGBHGT", "BLAVGBWID", "BLAVGBSEP"}, "NUMERIC (6, 1) NULL");
}

// What an imported input file says that the columns above have no place for: the building
// dimensions of a source, a source's further groups, and keyword lines kept as written.
QString importedDeckTables()
{
    QString s;
    s += createTable("srcbuild", Columns()
                                     .add("RUNSRCID", "INTEGER CONSTRAINT FK_srcbuild_source "
                                                      "REFERENCES source (RUNSRCID) NOT NULL")
                                     .add("KEYWORD", "nvarchar(8) NOT NULL")
                                     .add("BVALUES", "nvarchar(1000) NULL")
                                     .add("SRCBUILDID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    // Tied by the texts of run and member, not by RUNSRCID, and without a foreign key, so renaming
    // or deleting a source does not reach these rows. Nothing here refuses the same member twice
    // in a group.
    s += createTable("srcgroup", Columns()
                                     .add("RUNID", "nvarchar(5) NOT NULL")
                                     .add("GRPID", "nvarchar(8) NOT NULL")
                                     .add("MEMBER", "nvarchar(12) NOT NULL")
                                     .add("SRCGROUPID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    // KEYLINEID grows with each insert, so sorting by it gives the lines back in the order they
    // were stored; without ORDER BY SQLite promises no order.
    s += createTable("keyline", Columns()
                                    .add("RUNID", "nvarchar(5) NOT NULL")
                                    .add("PATHWAY", "nchar(2) NOT NULL")
                                    .add("KEYWORD", "nvarchar(8) NOT NULL")
                                    .add({"PARAMS", "FILENAME", "TAIL"}, "nvarchar(1000) NULL")
                                    .add("KEYLINEID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    return s;
}

QString runBaseSourceTables()
{
    Columns source;
    // With enforcement on, a source needs its cotab row first. The pair of RUNID and SRCID is not
    // declared unique: whoever inserts has to look for a duplicate.
    source.add("RUNID", "nvarchar(5) CONSTRAINT FK_source_cotab REFERENCES cotab (RUNID) NOT NULL")
        .add("SRCID", "nvarchar(12) NOT NULL");
    // The child tables refer to a source by RUNSRCID, so changing its SRCID leaves them untouched.
    sourceCore(source)
        .add("RUNSRCID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
        .add("runsrc", "nvarchar(17) NULL");
    sourceTail(source).add({"DateCreated", "LastModified"}, "DATETIME NULL");
    for (const AddedColumn& column : kAddedSourceColumns) {
        source.add(column.name, column.declaration);
    }

    // The table statement has to come before the index on it. The index order, RUNID and then
    // SRCID, also fits OpenRunSources, which picks one run and sorts by SRCID.
    QString s = createTable("source", source);
    // Sources are looked up by run and id (imports, key lookups, a run's source list).
    s += "CREATE INDEX IF NOT EXISTS IX_source_run ON source (RUNID, SRCID);\n";
    s += createTable("srcdeps", Columns()
                                    .add("RUNSRCID", "INTEGER CONSTRAINT FK_srcdeps_source "
                                                     "REFERENCES source (RUNSRCID) NOT NULL")
                                    .add("PDIAM", "numeric(6, 2) NULL")
                                    .add("PMASSF", "numeric(5, 3) NULL")
                                    .add("PDENS", "numeric(6, 3) NULL")
                                    .add({"PSCAVL", "PSCAVI"}, "numeric(10, 7) NULL")
                                    .add("SRCDEPSID",
                                         "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    s += createTable("srchour", Columns()
                                    .add("RUNSRCID", "INTEGER CONSTRAINT FK_scrhour_source "
                                                     "REFERENCES source (RUNSRCID) NOT NULL")
                                    .series("QFACT", 144, "numeric(8, 2) NULL")
                                    .series("QT", 7, "varchar(864) NULL")
                                    .add("SRCHOURID",
                                         "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    s += createTable("srcverts", Columns()
                                     .add("RUNSRCID", "INTEGER CONSTRAINT FK_srcverts_source "
                                                      "REFERENCES source (RUNSRCID) NOT NULL")
                                     .vertices("numeric(10, 1) NULL")
                                     .add("SRCVERTSID",
                                          "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    s += createTable("depos", Columns()
                                  .add("RUNID", "nvarchar(5) NOT NULL")
                                  .add({"DA", "DW", "RCL", "HENRY"}, "numeric(18, 9) NULL")
                                  .series("GDS", 12, "int NULL")
                                  .series("GDL", 36, "int NULL"));
    s += importedDeckTables();
    s += runStampTable();
    return s;
}

QString plantBuildingTables()
{
    QString s;
    Columns bckval;
    // A foreign key cannot reach into another database, so REFERENCES names plant without the
    // prefix and means the table of that name beside bckval. The MON below is a column of its own
    // and does not clash with MON1 to MON24 from the loop.
    bckval.add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_bckval_plant REFERENCES plant (ID)")
        .add("CHEM", "nvarchar(80) NOT NULL")
        .add("QFLAG", "nvarchar(7) NULL")
        .add("MON", "int NOT NULL");
    for (const char* day : {"MON", "TUE", "WED", "THR", "FRI", "SAT", "SUN", "WKD"}) {
        bckval.series(day, 24, "numeric(10, 6) NULL");
    }
    s += createTable("plant.bckval", bckval);
    // The names come from the list that made the table, so a column added above reaches both. The
    // call has to wait until the loop has filled the list.
    s += plantStampScript(bckval.names());
    // No key on brec as in the run base, so several plants may use the same one; the pair with
    // PLANT_ID is not declared unique either. Without a primary key the table cannot be WITHOUT
    // ROWID.
    s += createTable("plant.build",
                     Columns()
                         .add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_build_plant "
                                          "REFERENCES plant (ID)")
                         .add("brec", "nvarchar(6) NOT NULL")
                         .add("name", "nvarchar(8) NULL")
                         .add("elevation", "numeric(6, 1) NULL"));
    // Square brackets only quote the names, and SQLite knows the columns as brec and trec. The
    // foreign key goes to plant alone, so a tier whose building is missing is not refused.
    s += createTable("plant.tier",
                     Columns()
                         .add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_tier_plant "
                                          "REFERENCES plant (ID)")
                         .add({"[brec]", "[trec]"}, "[nvarchar](6) NOT NULL")
                         .add("[elevation]", "[numeric](6, 1) NOT NULL"));
    s += createTable("plant.corner",
                     Columns()
                         .add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_corner_plant "
                                          "REFERENCES plant (ID)")
                         .add({"[trec]", "[crec]"}, "[nvarchar](6) NOT NULL")
                         .add({"[x]", "[y]"}, "[numeric](10, 1) NULL"));
    return s;
}

QString plantEmissionTables()
{
    QString s;
    s += createTable("plant.emisspt",
                     Columns()
                         .add("plant_id", "nvarchar(12) NOT NULL CONSTRAINT FK_emisspt_plant "
                                          "REFERENCES plant (ID)")
                         .add("srcid", "nvarchar(12) NOT NULL")
                         .add("srctp", "nvarchar(12) NULL"));
    // The plant column is spelled PLANTID here, without the underscore of the other tables that
    // refer to a plant, so code that goes over them with one column name has to treat this one
    // apart. ID is the row's number, not the plant's key as in plant.plant.
    s += createTable("plant.emiss",
                     Columns()
                         .add("PLANTID", "nvarchar(12) NOT NULL CONSTRAINT FK_emiss_plant "
                                         "REFERENCES plant (ID)")
                         .add("ID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
                         .add("srcid", "nvarchar(12) NOT NULL")
                         .add("chemName", "nvarchar(100) NULL")
                         .add("chemCAS", "nvarchar(11) NULL")
                         .add("chemEmiss", "numeric(19, 9) NULL")
                         .add("valid_date", "date NULL")
                         .constraint("PK_emiss"));
    s += createTable("plant.grids",
                     Columns()
                         .add("plant_id", "nvarchar(12) NOT NULL CONSTRAINT FK_grids_plant "
                                          "REFERENCES plant (ID)")
                         .add("grid_id", "nvarchar(12) NOT NULL")
                         .add({"x", "y", "z", "h", "f"}, "numeric(10, 1) NULL"));
    s += createTable("plant.infodb", Columns().add("PlantBaseVersion", "numeric(8, 0) NULL"));
    // The last five columns, SPECIES_ID to EMISS, are those OpenEISEmiss reads from scenemiss, in
    // the same order. There is no key, so storing the same rows twice is not refused.
    s += createTable("plant.inv_emiss",
                     Columns()
                         .add("plant_id", "nvarchar(12) NOT NULL CONSTRAINT FK_inv_emiss_plant "
                                          "REFERENCES plant (ID)")
                         .add("SCENARIO_ID", "int NULL")
                         .add("EMTYPE", "nvarchar(6) NULL")
                         .add("SPECIES_ID", "nvarchar(60) NOT NULL")
                         .add("CAS", "nvarchar(50) NULL")
                         .add("RECMEDID", "nvarchar(12) NOT NULL")
                         .add("RECMEDTP", "nvarchar(50) NOT NULL")
                         .add("EMISS", "numeric(18, 11) NULL"));
    // RECMEDTP is declared shorter than in inv_emiss, 2 instead of 50, but this cuts nothing off,
    // as SQLite ignores the length.
    s += createTable("plant.inv_map",
                     Columns()
                         .add("plant_id", "nvarchar(12) NOT NULL CONSTRAINT FK_inv_map_plant "
                                          "REFERENCES plant (ID)")
                         .add("SRCID", "nvarchar(12) NOT NULL")
                         .add("SRCTP", "nvarchar(8) NULL")
                         .add("RECMEDID", "nvarchar(12) NOT NULL")
                         .add("RECMEDTP", "nvarchar(2) NULL")
                         .add("FRACTION", "numeric(8, 6) NOT NULL"));
    // Created after tables that refer to it, which SQLite allows: it looks for the parent only
    // when rows are written. ID must stay a primary key or unique, as the foreign keys of the
    // other tables point at it.
    s += createTable("plant.plant", Columns()
                                        .add("ID", "nvarchar(12) NOT NULL PRIMARY KEY")
                                        .add("name", "nvarchar(40) NULL")
                                        .add({"lat", "long"}, "numeric(12, 4) NULL")
                                        .add("NAICS", "nvarchar(6) NULL")
                                        .constraint("PK_plant"));
    return s;
}

QString plantSourceTables()
{
    Columns source;
    // There is no RUNSRCID in this base: srcdeps, srchour and srcverts name their source by plant
    // and SRCID, so a changed SRCID has to be carried into each of them. kAddedSourceColumns is
    // not applied, so FLATSRC exists in the run base only and a copy between the bases cannot list
    // the same columns.
    source
        .add("plant_id", "nvarchar(12) CONSTRAINT FK_source_plant REFERENCES plant (ID) NOT NULL")
        .add("SRCID", "nvarchar(12) NOT NULL");
    sourceCore(source);
    sourceTail(source);

    QString s = createTable("plant.source", source);
    s += createTable("plant.srcdeps",
                     Columns()
                         .add("plant_id", "nvarchar(12) CONSTRAINT FK_source_plant REFERENCES "
                                          "plant (ID) NOT NULL")
                         .add("SRCID", "nvarchar(12) NOT NULL")
                         .add("PDIAM", "numeric(6, 2) NULL")
                         .add("PMASSF", "numeric(5, 3) NULL")
                         .add("PDENS", "numeric(6, 3) NULL")
                         .add({"PSCAVL", "PSCAVI"}, "numeric(10, 7) NULL")
                         .add("SRCDEPSID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT "
                                           "CONSTRAINT PK_srcdeps"));
    // Has a QFLAG of its own, which srchour in the run base lacks; rows copied from there need a
    // value for it.
    s += createTable("plant.srchour",
                     Columns()
                         .add("SRCHRID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
                         .add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_srchour_plant "
                                          "REFERENCES plant (ID)")
                         .add("SRCID", "nvarchar(12) NOT NULL")
                         .add("QFLAG", "nvarchar(7) NOT NULL")
                         .series("QFACT", 144, "numeric(8, 2) NULL")
                         .series("QT", 7, "varchar(864) NULL")
                         .constraint("PK_srchour"));
    s += createTable("plant.srcverts",
                     Columns()
                         .add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_srcverts_plant "
                                          "REFERENCES plant (ID) NOT NULL")
                         .add("SRCID", "nvarchar(12) NOT NULL")
                         .vertices("numeric(10, 1) NULL")
                         .add("SRCVERTSID", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")
                         .constraint("PK_srcverts"));
    s += createTable("plant.depos",
                     Columns()
                         .add("PLANT_ID", "nvarchar(12) NOT NULL CONSTRAINT FK_depos_plant "
                                          "REFERENCES plant (ID)")
                         .add({"DA", "DW", "RCL", "HENRY"}, "numeric(18, 9) NULL")
                         .series("GDS", 12, "int NULL")
                         .series("GDL", 36, "int NULL"));
    return s;
}

} // namespace

// Kept by hand beside the create script, in its order: a new table needs its name here as well.
// Tables come after the ones they refer to, so filling can go forwards and emptying has to go
// backwards.
const QStringList kRunBaseTables = {"cotab",   "grids", "infodb", "links",  "mrun",    "scenstack",
                                    "mcrun",   "mcstack", "build", "tier",  "corner",  "source",
                                    "srcdeps", "srchour", "srcverts", "depos", "srcbuild", "srcgroup",
                                    "keyline", "runstamp"};

// Names without the plant. prefix, so whoever uses them has to add it. Here plant stands after
// tables that refer to it, so this order is no guide for filling with enforcement on.
const QStringList kPlantBaseTables = {"bckval", "build",  "tier",    "corner",  "emisspt",
                                      "emiss",  "grids",  "infodb",  "inv_emiss", "inv_map",
                                      "plant",  "source", "srcdeps", "srchour", "srcverts",
                                      "depos",  "bckstamp"};

// SQLite refuses to add a column that is already there, so the name stands beside its statement to
// be checked first. The order is that of the same 14 columns in cotab, and existing rows get NULL.
const std::array<CotabUpgradeColumn, 14> kCotabUpgradeColumns = {{
    {"URBROUGHNESS", "alter table cotab add column URBROUGHNESS numeric (10,3) NULL;"},
    {"URBNAME", "alter table cotab add column URBNAME nvarchar (30) NULL;"},
    {"LOW_WIND", "alter table cotab add column LOW_WIND bit NULL;"},
    {"METHOD_2", "alter table cotab add column METHOD_2 bit NULL;"},
    {"AWMADWNW", "alter table cotab add column AWMADWNW bit NULL;"},
    {"AWMAUEFF", "alter table cotab add column AWMAUEFF bit NULL;"},
    {"AWMAUTURB", "alter table cotab add column AWMAUTURB bit NULL;"},
    {"STREAMLINE", "alter table cotab add column STREAMLINE bit NULL;"},
    {"ORD_DWNW", "alter table cotab add column ORD_DWNW bit NULL;"},
    {"ORDUEFF", "alter table cotab add column ORDUEFF bit NULL;"},
    {"ORDTURB", "alter table cotab add column ORDTURB bit NULL;"},
    {"ORDCAV", "alter table cotab add column ORDCAV bit NULL;"},
    {"AWMADW", "alter table cotab add column AWMADW bit NULL;"},
    {"MODELOALPHA", "alter table cotab add column MODELOALPHA bit NULL;"},
}};

// The size is part of the type: one entry too many does not compile, one too few leaves an empty
// column at the end that would break the create script. Older rows hold NULL in these columns
// after an upgrade, so readers have to take NULL and empty text alike.
const std::array<AddedColumn, 12> kAddedCotabColumns = {{
    {"MODELOGRSM", "bit NULL"},
    {"MODELOTTRM", "bit NULL"},
    {"MODELOTTRM2", "bit NULL"},
    {"MODELOMORE", "nvarchar(80) NULL"},    // option words without a column of their own
    {"AVERTIMEX", "nvarchar(60) NULL"},     // averaging periods after the third
    {"SRCGRPALL", "nvarchar(8) NULL"},      // empty: group ALL as usual; NONE; SOURCES (no background)
    {"FLAGPOLEON", "bit NULL"},             // flagpole receptors, also at a default height of 0
    {"HOUREMISSRC", "nvarchar(200) NULL"},  // the sources of the hourly emission file; empty: ALL
    {"WHOLEMET", "bit NULL"},               // no period of its own: AERMOD reads the whole met file
    // The stations' names AERMOD prints (SURFDATA, UAIRDATA, SITEDATA); empty: AERMOD's UNKNOWN.
    {"SSTATNAME", "nvarchar(40) NULL"},
    {"USTATNAME", "nvarchar(40) NULL"},
    {"PSTATNAME", "nvarchar(40) NULL"},
}};

const std::array<AddedColumn, 1> kAddedSourceColumns = {{
    {"FLATSRC", "bit NULL"}, // terrain ignored for this source in a run with terrain
}};

QString addColumnStatement(const QString& table, const AddedColumn& column)
{
    // Gives for instance "alter table source add column FLATSRC bit NULL;". SQLite refuses a NOT
    // NULL column without a default here, so added columns stay nullable.
    return "alter table " + table + " add column " + column.name + " " + column.declaration + ";";
}

const QStringList& cotabColumns()
{
    // Built once, on the first call; the reference stays good until the program ends. The order is
    // that of the table, without PK_cotab.
    static const QStringList kNames = cotab().names();
    return kNames;
}

QString runBaseCreateScript()
{
    // cotab goes without a rowid, so queries on it must not use rowid, and its rows are kept in
    // RUNID order. It comes first as the parent of source.
    return framed(createTable("cotab", cotab(), true) + runBaseDetailTables()
                  + runBaseSourceTables());
}

QString plantBaseCreateScript()
{
    return framed(plantBuildingTables() + plantEmissionTables() + plantSourceTables());
}
