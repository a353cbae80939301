// The chart's files are well formed: the PNG decodes to the size asked for, the SVG parses as XML with
// an <svg> root of the size asked for, the PDF holds the labels' text (read back with pdftotext); a failed write leaves
// no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "chart/case_chart.h"
#include "formats/file_writer.h"
#include "tests/chart/chart_support.h"

namespace brindle::testing {
namespace {

// Writes one chart model to PNG, SVG and PDF files and checks each by reading it back through a
// separate route: Qt's image decoder, an XML reader or the external pdftotext program. GoogleTest
// builds a new fixture for each test, so each gets its own temporary folder and its own model,
// computed from the worked example before SetUp runs. Tests name their outputs through Path, and
// the PNG, SVG and PDF tests load the written file with Bytes.
class ChartFiles : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test writes to a path
    // without a folder behind it.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    std::string Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)).toStdString(); }
    // A file that cannot be opened gives an empty array, so a missing output surfaces in the
    // caller's decode, parse or prefix check.
    static QByteArray Bytes(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    // ComputedCase leaves the source empty; it has to be set before BuildCaseChart for the SVG and
    // PDF tests to find the footnote.
    const CaseChartModel model_ = [] {
        ComputedChartCase chartCase = ComputedCase(kWorkedExample);
        chartCase.source = "Smith (2001), Table 2";
        return BuildCaseChart(chartCase);
    }();
};

TEST_F(ChartFiles, PngDecodesToTheAskedSize) {
    // The sizes share one path, so the second and third writes must also replace an existing file.
    for (const QSize size : {QSize(900, 450), kChartFileSize, QSize(500, 800)}) {
        const std::string path = Path("chart.png");
        WriteChartFile(model_, path, size);
        QImage image;
        ASSERT_TRUE(image.loadFromData(Bytes(path), "PNG"));
        EXPECT_EQ(image.size(), size);
        // Drawn, not blank: black ink on the white ground.
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        // Smooth scaling to a single pixel averages the whole image. White is 255, so a value
        // below 250 needs ink worth about 2% of the area in solid black.
        EXPECT_LT(image.convertToFormat(QImage::Format_Grayscale8)
                      .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .pixelColor(0, 0)
                      .value(),
                  250);
    }
}

TEST_F(ChartFiles, SvgParsesWithItsSizeAndTheLabels) {
    const std::string path = Path("chart.svg");
    WriteChartFile(model_, path);
    const QByteArray svg = Bytes(path);
    QXmlStreamReader xml(svg);
    QXmlStreamAttributes root;
    QString rootName;
    // Reading on to the end lets hasError cover the whole document; rootName is empty only until
    // the first element, so later ones don't overwrite the root.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && rootName.isEmpty()) {
            rootName = xml.name().toString();
            root = xml.attributes();
        }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rootName, "svg");
    EXPECT_EQ(root.value("viewBox").toString(), "0 0 1200 600");
    EXPECT_TRUE(svg.contains("1.601049%")) << "the percentage beyond is written as text";
    EXPECT_TRUE(svg.contains("Source of the control sample's statistics: Smith (2001), Table 2")) << "the footnote";
}

TEST_F(ChartFiles, PdfHoldsTheTitleAndThePrintedNumbers) {
    const std::string path = Path("chart.pdf");
    WriteChartFile(model_, path);
    EXPECT_TRUE(Bytes(path).startsWith("%PDF-"));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {QString::fromStdString(path), "-"});
    // Also false when the program cannot be started, so a machine without it fails this test
    // instead of skipping it.
    ASSERT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* expected : {"Worked example", "The equation and the individual", "How unusual the discrepancy is",
                                 "1.601049%", "0.1229292% to 5.9109986%",
                                 "Source of the control sample's statistics: Smith (2001), Table 2"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << " in\n" << text.toStdString();
}

TEST_F(ChartFiles, FormatComesFromTheExtension) {
    EXPECT_EQ(ChartFormatForPath("a/b.PNG"), ChartFormat::Png);
    EXPECT_EQ(ChartFormatForPath("b.svg"), ChartFormat::Svg);
    EXPECT_EQ(ChartFormatForPath("c.Pdf"), ChartFormat::Pdf);
    // Only the file name's last extension counts: a dot in the folder's name or an earlier ".png"
    // does not.
    for (const char* refused : {"chart", "chart.jpg", "folder.png/chart", ".png.txt"})
        EXPECT_EQ(ChartFormatForPath(refused), std::nullopt) << refused;
    EXPECT_THROW(WriteChartFile(model_, Path("chart.jpg")), std::invalid_argument);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("chart.jpg"))));
}

// Permission bits are no obstacle to root, who runs CI: the faults are a missing folder and a folder
// in the file's place.
TEST_F(ChartFiles, FailedWriteLeavesNoFile) {
    ASSERT_TRUE(QDir(folder_.path()).mkdir("taken.png"));
    EXPECT_THROW(WriteChartFile(model_, Path("no such folder/chart.png")), FileError);
    EXPECT_THROW(WriteChartFile(model_, Path("taken.png")), FileError);
    EXPECT_TRUE(QFileInfo(folder_.filePath("taken.png")).isDir());
    // The Files filter leaves out the folder taken.png, while Hidden also lists leftovers whose
    // names begin with a dot.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

}  // namespace
}  // namespace brindle::testing
