\name{brindle}
\alias{brindle}
\alias{brindle_t}
\title{An individual against a control sample's regression of Y on X}
\description{
Builds the regression of Y on X from a control sample's summary statistics (means and standard
deviations of X and Y, their correlation or the t of a paired-samples t test, and the sample size),
applies it to the individual's two scores and tests the discrepancy between the obtained and the
predicted Y. Gives the percentage of the control population with a more extreme discrepancy, 95\%
confidence limits on it from the noncentral t distribution, and the effect size z with its limits.
Each argument may hold many cases.
}
\usage{
brindle(mean_x, sd_x, mean_y, sd_y, r, n, x, y, limits = "two-sided", source = NULL)
brindle_t(mean_x, sd_x, mean_y, sd_y, t, n, x, y, limits = "two-sided", source = NULL)
}
\arguments{
\item{mean_x, sd_x}{mean and standard deviation of the predictor X in the control sample.}
\item{mean_y, sd_y}{mean and standard deviation of the criterion Y in the control sample.}
\item{r}{correlation between X and Y in the control sample.}
\item{t}{t of a paired-samples t test comparing the X and Y means in the control sample (or the square
root of F from a repeated-measures analysis of variance).}
\item{n}{size of the control sample.}
\item{x, y}{the individual's score on X and obtained score on Y.}
\item{limits}{\code{"two-sided"}, \code{"lower"} or \code{"upper"}: which 95\% confidence limits to put on the
percentage, for every case or for each.}
\item{source}{where the control sample's statistics were published (a citation, a table), or \code{NULL};
when given, a \code{source} column after \code{limits}.}
}
\details{
The arguments are recycled as R recycles: one of length 1 serves every case, any other must have the
cases' number. Numbers are read as brindle-cli reads their shortest decimal texts, and texts (a character
or factor vector) as it reads them, so that the results are those of brindle-cli and the Brindle programs
to the last bit. A case that cannot be computed (a missing value, a correlation outside -1 to 1, a sample
of fewer than 4) is refused alone: its results are \code{NA} and \code{error} says why, in the programs'
words; the other cases are computed.
}
\value{
A data frame with one row per case and brindle-cli's CSV columns: the inputs as read
(\code{mean_x}, \code{sd_x}, \code{mean_y}, \code{sd_y}, \code{r} or \code{t}, \code{n}, \code{x}, \code{y}),
\code{limits}, \code{source} when given, then \code{correlation}, \code{slope}, \code{intercept},
\code{se_estimate}, \code{predicted}, \code{discrepancy}, \code{se_new_case}, \code{t_statistic}, \code{df},
\code{p_one_tailed}, \code{p_two_tailed}, \code{percent_beyond}, \code{lower_percent}, \code{upper_percent}
(\code{NA} for a limit not asked for), \code{z}, \code{z_lower}, \code{z_upper} and \code{error} (\code{NA}
when the case was computed). A result of one case prints as the programs' report.
}
\references{
Crawford, J. R. and Garthwaite, P. H. (2006). Comparing patients' predicted test scores from a regression
equation with their obtained scores: a significance test and point estimate of abnormality with
accompanying confidence limits. \emph{Neuropsychology}, 20(3), 259--271. \doi{10.1037/0894-4105.20.3.259}
}
\seealso{\code{\link{brindle_batch}} for a data frame of cases, \code{\link{brindle_m}} for several
predictors.}
\examples{
brindle(mean_x = 100, sd_x = 15, mean_y = 50, sd_y = 10, r = 0.6, n = 40, x = 110, y = 30)

# A cohort against one published equation: the statistics recycle, the individuals do not.
brindle(100, 15, 50, 10, 0.6, 40, x = c(110, 95, 120), y = c(30, 52, 61))

brindle_t(mean_x = 100, sd_x = 15, mean_y = 50, sd_y = 10, t = 2.5, n = 40, x = 110, y = 30,
          limits = "lower")
}
