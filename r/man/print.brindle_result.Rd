\name{print.brindle_result}
\alias{print.brindle_result}
\alias{[.brindle_result}
\title{The report of one case}
\description{
A result of one case prints as the report the Brindle programs and brindle-cli print for it (or the
reason it was refused); a result of several cases prints as the data frame it is.
}
\usage{
\method{print}{brindle_result}(x, ...)
\method{[}{brindle_result}(x, ...)
}
\arguments{
\item{x}{a result of \code{\link{brindle}}, \code{\link{brindle_t}}, \code{\link{brindle_batch}} or
\code{\link{brindle_m}}.}
\item{...}{passed on to the data frame's method.}
}
\value{\code{x}, invisibly, for \code{print}; the rows and columns asked for, for \code{[}.}
\examples{
result <- brindle(100, 15, 50, 10, 0.6, 40, x = c(110, 95), y = c(30, 52))
result
result[2, ]
}
