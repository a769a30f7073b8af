// Scenario archives: staged, never over another archive, plain entry names.

#include "scenarios/scenarioarchive.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// One member of an archive. The defaulted comparison covers name and bytes, so two whole vectors
// of entries can be compared in one expectation, their order included.
struct Entry
{
    std::string name;
    std::string bytes;
    bool operator==(const Entry&) const = default;
};

// Reads the archive back through libzip itself, in index order, so the result shows the order in
// which the files were added. An archive that does not open yields an empty list but also a test
// failure, so it cannot pass for an archive without entries.
std::vector<Entry> entriesOf(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        // The size in the stat is the uncompressed one, so one read into a buffer of that length
        // takes the whole entry.
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        entries.push_back({stat.name, bytes});
    }
    zip_close(archive);
    return entries;
}

class ArchiveFolder
{
public:
    QString project() const { return env.filePath("project"); }
    // The content is the file's own name and a line end, which lets a test work out the expected
    // bytes from the name alone and notice contents that were swapped.
    void scenarioFile(const QString& name) { writeFixture(project() + "/sruns/" + name, name.toLatin1() + "\n"); }
    QString archive(const QString& name) const { return project() + "/sruns/archive/" + name; }

    TestEnvironment env;
};

} // namespace

TEST(ScenarioArchive, TheTenFilesInOrderByPlainName)
{
    ArchiveFolder folder;
    const QStringList names = scenarioFileNames("S1_Benzene");
    ASSERT_EQ(names, (QStringList{"S1_Benzene.mrn", "S1_Benzene.out", "S1_Benzene.ain", "S1_Benzene_1.plf",
                                  "S1_Benzene_2.plf", "S1_Benzene_yr_1.plf", "S1_Benzene_yr_2.plf",
                                  "S1_Benzene_yr_3.plf", "S1_Benzene_yr_4.plf", "S1_Benzene_yr_5.plf"}));
    for (const QString& name : names) {
        folder.scenarioFile(name);
    }
    folder.scenarioFile("S1_Benzene.csv"); // not a scenario file of the archive
    const ArchiveResult archived = archiveScenarioFiles(folder.project(), {"S1_Benzene"}, "S1_Benzene");
    ASSERT_TRUE(archived.ok) << archived.error.toStdString();
    EXPECT_EQ(archived.archivePath, folder.archive("S1_Benzene.zip"));
    std::vector<Entry> expected;
    for (const QString& name : names) {
        expected.push_back({name.toStdString(), name.toStdString() + "\n"});
    }
    EXPECT_EQ(entriesOf(archived.archivePath), expected);
    // The working file of the staged write must not stay beside the finished archive.
    EXPECT_FALSE(QFile::exists(folder.archive("mruntemp.zip")));
}

TEST(ScenarioArchive, NextFreeNameAndAnEmptyArchive)
{
    ArchiveFolder folder;
    folder.scenarioFile("S1_A.mrn");
    folder.scenarioFile("S1_A.ain");
    // The same two files are archived three times under one name: the first pass takes the plain
    // name, the next ones _2 and _3. Each archive holds 2 entries because only the .mrn and .ain
    // files exist; the absent ones of the ten are passed over without an error.
    for (const char* expected : {"S1_A.zip", "S1_A_2.zip", "S1_A_3.zip"}) {
        const ArchiveResult archived = archiveScenarioFiles(folder.project(), {"S1_A"}, "S1_A");
        ASSERT_TRUE(archived.ok);
        EXPECT_EQ(archived.archivePath, folder.archive(expected));
        EXPECT_EQ(entriesOf(archived.archivePath).size(), 2u);
    }
    // A scenario without files still succeeds, and the archive must be one that libzip can open,
    // or entriesOf would report a failure.
    const ArchiveResult empty = archiveScenarioFiles(folder.project(), {"NEVER_RUN"}, "NEVER_RUN");
    ASSERT_TRUE(empty.ok) << empty.error.toStdString();
    EXPECT_TRUE(entriesOf(empty.archivePath).empty());
}

TEST(ScenarioArchive, OneArchiveForTheRunsOfAStudy)
{
    ArchiveFolder folder;
    folder.scenarioFile("ABC_benzene.out");
    folder.scenarioFile("ABC_toluene.out");
    const ArchiveResult archived = archiveScenarioFiles(folder.project(), {"ABC_benzene", "ABC_toluene"}, "ABC_all");
    ASSERT_TRUE(archived.ok);
    EXPECT_EQ(entriesOf(archived.archivePath).size(), 2u);
    EXPECT_EQ(runFilePrefix("ABC_benzene"), "ABC_");
    EXPECT_EQ(runFilePrefix("nounderscore"), "");
}
