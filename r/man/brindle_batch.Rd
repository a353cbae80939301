\name{brindle_batch}
\alias{brindle_batch}
\title{A data frame of cases, as brindle-cli's batch}
\description{
Computes every row of a data frame laid out as brindle-cli's \code{--batch} file: the columns
\code{mean_x}, \code{sd_x}, \code{mean_y}, \code{sd_y}, \code{r} (or \code{t}), \code{n}, \code{x} and
\code{y} in any order, and optionally \code{id} and \code{limits}.
}
\usage{
brindle_batch(data, jobs = 1)
}
\arguments{
\item{data}{a data frame, one case per row. Columns may be numbers, or texts and factors as
\code{read.csv} gives them. Column names are matched as brindle-cli matches them (letter case and
blanks around them ignored).}
\item{jobs}{the number of threads computing rows. The results do not depend on it.}
}
\value{
A data frame: the columns of \code{data} that are not inputs (carried through as they were), then
\code{id} when given, then the columns of \code{\link{brindle}}'s result. A row whose \code{limits} is
empty takes \code{"two-sided"}; one with an unknown choice is refused.
}
\examples{
cases <- data.frame(id = c("P1", "P2"), mean_x = 100, sd_x = 15, mean_y = 50, sd_y = 10,
                    r = 0.6, n = 40, x = c(110, 95), y = c(30, 52), limits = c("", "lower"))
brindle_batch(cases)
}
