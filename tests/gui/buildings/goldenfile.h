#pragma once
// Files written by a test, byte for byte against the files under golden/.
// BREVOLAN_UPDATE_GOLDEN=1 writes the files instead (review every changed line).

#include "testenvironment.h"

#include <gtest/gtest.h>

inline QString goldenPath(const QString& name)
{
    return QStringLiteral(BUILDINGS_TEST_DIR "/golden/") + name;
}

inline void expectGolden(const QString& writtenPath, const QString& name)
{
    const QByteArray written = readAll(writtenPath);
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), written);
    }
    EXPECT_EQ(written.toStdString(), readAll(goldenPath(name)).toStdString()) << name.toStdString();
}
