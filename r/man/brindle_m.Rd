\name{brindle_m}
\alias{brindle_m}
\title{An individual against a control sample's regression on several predictors}
\description{
Builds the regression of a criterion on several predictors from a control sample's summary table
(each variable's mean and SD, their correlations and the sample size), and assesses each individual's
obtained criterion score against it, as \code{\link{brindle}} does with one predictor.
}
\usage{
brindle_m(summary, scores, n = NULL, criterion = NULL, limits = "two-sided")
}
\arguments{
\item{summary}{a data frame in the summary file's layout (\code{variable}, \code{mean}, \code{sd}, one column
of correlations per variable in the rows' order, optionally \code{n} and \code{source}), such as
\code{\link{summary_table}} or \code{\link{read_summary}} gives; or the path of a summary file.}
\item{scores}{a data frame with a column named after each variable, one individual per row; optionally
\code{id} and \code{limits} columns, and columns of your own, carried through.}
\item{n}{the control sample's size, when the summary has no \code{n} column (or in place of it).}
\item{criterion}{the name of the criterion; by default the summary's last variable. The other variables
are the predictors, in the summary's order.}
\item{limits}{\code{"two-sided"}, \code{"lower"} or \code{"upper"}, for the rows whose \code{limits} is not
given.}
}
\value{
A data frame with the columns of brindle-cli's \code{--summary} batch: the carried columns, \code{id}, each
variable's score (the predictors, then the criterion), \code{limits}, \code{source} when the summary gives
it, \code{r_squared}, \code{intercept}, \code{b_<name>} for each predictor, \code{se_estimate} to
\code{z_upper} as in \code{\link{brindle}}, \code{caution} (the predictors nearly collinear, or \code{NA})
and \code{error}. A summary that cannot be an equation (a matrix that is not symmetric or not a possible
correlation matrix, a sample too small) is an error; an individual that cannot be computed is refused in
its row.
}
\examples{
controls <- data.frame(age = c(61, 70, 55, 68, 49, 73, 58, 64, 52, 66),
                       education = c(12, 14, 16, 10, 17, 11, 13, 12, 15, 9),
                       memory = c(31, 29, 37, 24, 40, 25, 33, 28, 38, 23))
summary <- summary_table(controls)
brindle_m(summary, data.frame(age = c(75, 52), education = c(10, 18), memory = c(18, 35)))
}
