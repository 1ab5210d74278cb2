/*
 * Answers the help and version options from the raw arguments and returns exit status 0, or
 * nothing so that start-up goes on. The parser only records which options were given; the tests
 * after it choose the answer, and help wins when both are present.
 */
#include "app/shell/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "app/model/bundle_info.h"

namespace marrowfen {

std::optional<int> answerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const auto& dictionary = BundleInfo::dictionary();
    const auto version = dictionary.find(BundleInfo::versionKey);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Watches the free space of the start-up disk, shows where the space went and offers\n"
        "guarded clean-ups. It lives in the tray, or in a window; starting it again shows the\n"
        "running copy."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(versionOption);
    // Qt's own options (-platform, -style, ...) are not known here: they are not errors.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // helpText() reads the program's name from the application, so there is one for the call.
        int count = 1;
        // Qt keeps a reference to the argument count, so `count` must outlive `app`. A count of 1
        // hands over just the program's name, and the application object is gone again once this
        // block returns.
        QCoreApplication app(count, argv);
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        // A build without a version entry still succeeds: the name is printed with no version
        // after it.
        const std::string text = version == dictionary.end() ? std::string() : version->second;
        std::printf("Marrowfen %s\n", text.c_str());
        return 0;
    }
    return std::nullopt;
}

}  // namespace marrowfen
