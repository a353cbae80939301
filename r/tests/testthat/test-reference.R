# The package against routes of R's own: the limits found by uniroot over pt(ncp =), and the regression
# with several predictors by lm() and predict() on the raw scores whose summary_table() it is given.

# The case by the method's formulas in R (R's pt() with ncp warns that it may lose precision far out, which
# the tolerances below allow for, as do the search's: it stops within 1e-6 in delta): t on the discrepancy, and the percentage's limits from the
# noncentrality delta that puts the observed c at each tail of the noncentral t.
by_uniroot <- function(mean_x, sd_x, mean_y, sd_y, r, n, x, y) {
  slope <- r * sd_y / sd_x
  predicted <- mean_y + slope * (x - mean_x)
  se_estimate <- sd_y * sqrt((1 - r^2) * (n - 1) / (n - 2))
  leverage <- 1 / n + (x - mean_x)^2 / (sd_x^2 * (n - 1))
  discrepancy <- y - predicted
  t <- discrepancy / (se_estimate * sqrt(1 + leverage))
  df <- n - 2
  c_observed <- discrepancy / (se_estimate * sqrt(leverage))
  delta_at <- function(p) {
    suppressWarnings(stats::uniroot(function(delta) stats::pt(c_observed, df, ncp = delta) - p,
                                    c_observed + c(-60, 60), tol = 1e-13)$root)
  }
  deltas <- c(delta_at(0.975), delta_at(0.025))
  below <- 100 * stats::pnorm(deltas * sqrt(leverage))
  limits <- if (discrepancy < 0) below else 100 - rev(below)
  list(predicted = predicted, se_new_case = se_estimate * sqrt(1 + leverage), t = t, df = df,
       percent = 100 * stats::pt(-abs(t), df), limits = sort(limits))
}

test_that("the percentage's limits are those uniroot finds over pt(ncp =)", {
  cases <- list(c(100, 15, 50, 10, 0.6, 40, 110, 30), c(100, 15, 50, 10, -0.45, 25, 85, 71.5),
                c(50, 10, 20, 5, 0.7, 4, 60, 10), c(0, 1, 0, 1, 0.3, 200, 2, 3.1), c(10, 2, 10, 2, 0.9, 15, 9, 14))
  for (case in cases) {
    ours <- do.call(brindle, as.list(case))
    reference <- do.call(by_uniroot, as.list(case))
    expect_equal(ours$predicted, reference$predicted, tolerance = 1e-13)
    expect_equal(ours$se_new_case, reference$se_new_case, tolerance = 1e-13)
    expect_equal(ours$t_statistic, reference$t, tolerance = 1e-12)
    expect_identical(ours$df, as.integer(reference$df))
    # The distribution function is held to 1e-9 in the probability; the limits' search stops within 1e-6 in
    # delta, 2e-5 in the percentage at N = 4.
    expect_lt(abs(ours$percent_beyond - reference$percent), 1e-7)
    expect_lt(max(abs(c(ours$lower_percent, ours$upper_percent) - reference$limits)), 2e-5)
  }
})

test_that("several predictors are lm() and predict(se.fit = TRUE) on the raw controls", {
  set.seed(11)
  controls <- data.frame(a = rnorm(60, 50, 10), b = rnorm(60, 100, 15))
  controls$c <- rnorm(60, 30, 5) + 0.2 * controls$a
  controls$y <- 5 + 0.3 * controls$a - 0.1 * controls$b + 0.5 * controls$c + rnorm(60, 0, 3)
  fit <- stats::lm(y ~ a + b + c, data = controls)
  individuals <- data.frame(a = c(40, 75), b = c(120, 80), c = c(25, 45), y = c(20, 60))
  prediction <- stats::predict(fit, individuals, se.fit = TRUE)
  se_new_case <- sqrt(prediction$se.fit^2 + prediction$residual.scale^2)
  t <- (individuals$y - prediction$fit) / se_new_case

  ours <- brindle_m(summary_table(controls), individuals)
  expect_equal(ours$r_squared, rep(summary(fit)$r.squared, 2), tolerance = 1e-12)
  expect_equal(ours$intercept, rep(unname(stats::coef(fit)[1]), 2), tolerance = 1e-11)
  expect_equal(c(ours$b_a[1], ours$b_b[1], ours$b_c[1]), unname(stats::coef(fit)[-1]), tolerance = 1e-11)
  expect_equal(ours$se_estimate, rep(prediction$residual.scale, 2), tolerance = 1e-12)
  expect_equal(ours$predicted, unname(prediction$fit), tolerance = 1e-12)
  expect_equal(ours$se_new_case, unname(se_new_case), tolerance = 1e-12)
  expect_equal(ours$t_statistic, unname(t), tolerance = 1e-11)
  expect_identical(ours$df, rep(as.integer(fit$df.residual), 2))
  expect_equal(ours$p_two_tailed, 2 * stats::pt(-abs(unname(t)), fit$df.residual), tolerance = 1e-10)
})
