// The Debian packages of `cpack -G DEB`: the station's, extracted with dpkg-deb, runs erp-host
// --version; their dependencies come from dpkg-shlibdeps, the demo's name the station's; lintian
// reports no error on either.
#include "tests/install/InstalledProgram.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Packs the build tree into a temporary folder, then takes the two resulting files through
// unpacking, a dependency check and lintian. Nothing gets installed on the machine: the station is
// only unpacked below the folder, and the demo is read through its control fields. An ASSERT
// guards each step whose result later steps need, while the EXPECT checks let the rest go on and
// report together.
TEST(DebianPackage, builtExtractedAndCheckedByLintian)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Packing gets five minutes instead of the default two.
    const Ran cpack = run(QStringLiteral(CPACK_COMMAND_PATH),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), root.path()},
                          300000);
    ASSERT_EQ(cpack.exitCode, 0) << cpack.both().toStdString();
    const QString version = QStringLiteral(PROJECT_VERSION_TEXT);
    // The names follow package_version_architecture, so a change of package name or version format
    // shows up here first, with the folder's files listed.
    const QString station = root.filePath(QStringLiteral("producao-automatizada_%1_amd64.deb").arg(version));
    const QString demo =
        root.filePath(QStringLiteral("producao-automatizada-demo_%1_amd64.deb").arg(version));
    ASSERT_TRUE(QFile::exists(station) && QFile::exists(demo))
        << QDir(root.path()).entryList(QDir::Files).join(u' ').toStdString();

    const QString extracted = root.filePath(QStringLiteral("x"));
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), station, extracted}).exitCode, 0);
    // A missing library or a crash leaves an exit code other than 0, so this also proves that the
    // unpacked program loads.
    const Ran erpHost = run(extracted + QStringLiteral("/usr/bin/erp-host"), {QStringLiteral("--version")});
    EXPECT_EQ(erpHost.exitCode, 0) << erpHost.both().toStdString();
    EXPECT_TRUE(isVersionLine(erpHost.out, QStringLiteral("erp-host"))) << erpHost.out.toStdString();
    for (const char* file :
         {"/etc/vorma/producao_automatizada.ini", "/etc/vorma/wtclient.ini",
          "/usr/share/applications/producao-automatizada.desktop",
          "/usr/lib/systemd/user/producao-automatizada.service", "/usr/share/sounds/vorma/Erro.wav",
          "/usr/share/doc/producao-automatizada/copyright"})
        EXPECT_TRUE(QFile::exists(extracted + QLatin1String(file))) << file;

    const Ran stationDepends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), station, QStringLiteral("Depends")});
    EXPECT_TRUE(stationDepends.out.contains(QLatin1String("libqt6core6 (>=")))
        << stationDepends.out.toStdString();
    const Ran demoDepends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), demo, QStringLiteral("Depends")});
    // The equals sign ties the demo to the very same station version.
    EXPECT_TRUE(demoDepends.out.contains(QStringLiteral("producao-automatizada (= %1)").arg(version)))
        << demoDepends.out.toStdString();

    // With this option warnings alone keep the exit code at 0. If lintian cannot start, run()
    // leaves -1 and the test fails rather than skips.
    const Ran lintian = run(QStringLiteral("lintian"),
                            {QStringLiteral("--fail-on"), QStringLiteral("error"), station, demo}, 300000);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.both().toStdString();
    EXPECT_FALSE(lintian.out.contains(QLatin1String("E: "))) << lintian.out.toStdString();
}

} // namespace
