#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A shader compiler, not a pattern, decides what is valid GLSL or HLSL: runs
// glslangValidator on a shader in a file of this name (its extension names
// the stage) with these options, and expects it to pass.
inline void expectValidShader(const QByteArray &source, const QString &fileName, QStringList options = {})
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(fileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(source);
    file.close();
    QProcess validator;
    options << path;
    validator.setWorkingDirectory(directory.path());
    validator.start(QStringLiteral("glslangValidator"), options);
    ASSERT_TRUE(validator.waitForFinished(30000)) << "glslangValidator did not run";
    EXPECT_EQ(validator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(validator.exitCode(), 0) << source.toStdString() << validator.readAllStandardOutput().toStdString();
}

inline void expectValidFragmentShader(const QByteArray &source)
{
    expectValidShader(source, QStringLiteral("shader.frag"));
}

// HLSL goes through glslang's HLSL front end, which compiles only to SPIR-V
// (written into the temporary directory); the entry point is main.
inline void expectValidHlslPixelShader(const QByteArray &source)
{
    expectValidShader(source, QStringLiteral("shader.hlsl"),
                      {QStringLiteral("-D"), QStringLiteral("-V"), QStringLiteral("-S"), QStringLiteral("frag"),
                       QStringLiteral("-e"), QStringLiteral("main"), QStringLiteral("-o"), QStringLiteral("shader.spv")});
}
