#pragma once

// The main of a report benchmark program: offscreen, the report fonts loaded, then the
// registered benchmarks and the ratios the program named. Include it in one file of the
// program only.

#include "BenchRatios.h"

#include <report/Painting.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    report::loadReportFonts();
    return bench::runBenchmarks(argc, argv);
}
