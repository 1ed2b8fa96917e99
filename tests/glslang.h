#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A shader compiler, not a pattern, decides what is valid GLSL: runs
// glslangValidator on a fragment shader and expects it to pass.
inline void expectValidFragmentShader(const QByteArray &source)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("shader.frag"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(source);
    file.close();
    QProcess validator;
    validator.start(QStringLiteral("glslangValidator"), {path});
    ASSERT_TRUE(validator.waitForFinished(30000)) << "glslangValidator did not run";
    EXPECT_EQ(validator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(validator.exitCode(), 0) << source.toStdString() << validator.readAllStandardOutput().toStdString();
}
