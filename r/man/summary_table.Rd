\name{summary_table}
\alias{summary_table}
\alias{read_summary}
\alias{write_summary}
\title{A control sample's summary table, and its file}
\description{
\code{summary_table} computes the summary table of raw control scores: each variable's name, mean and
standard deviation, the correlation matrix and the sample size, in the layout \code{\link{brindle_m}}
takes and the summary file holds. \code{read_summary} reads a summary file (as the Brindle programs
write it, or as \code{write.csv} writes such a table), \code{write_summary} writes one.
}
\usage{
summary_table(data)
read_summary(path)
write_summary(summary, path)
}
\arguments{
\item{data}{a data frame of control scores: one numeric column per variable, one row per control. Rows
with a missing score are left out, so that every statistic comes from the same controls.}
\item{path}{the summary file's path.}
\item{summary}{a data frame in the summary file's layout.}
}
\value{
\code{summary_table} and \code{read_summary}: a data frame with the columns \code{variable}, \code{mean},
\code{sd}, one per variable with its correlations, and \code{n} (and \code{source} when the file gives
where the statistics were published). \code{write_summary}: the path, invisibly. The file is written
whole or not at all, every number as the shortest decimal that reads back as the same double.
}
\examples{
controls <- data.frame(age = c(61, 70, 55, 68, 49), memory = c(31, 25, 37, 28, 38))
summary <- summary_table(controls)
file <- tempfile(fileext = ".csv")
write_summary(summary, file)
read_summary(file)
unlink(file)
}
