# The package against brindle-cli, bit for bit: the same cases through both.

cases_with_r <- data.frame(
  id = c("worked", "negative r", "lower", "upper", "n of 4", "r of 0.999", "far", "on the line",
         "x at its mean", "big n", "comma", "sd of 0", "r beyond 1", "n of 3", "empty", "text", "both marks"),
  mean_x = c("100", "100", "100", "100", "50", "100", "100", "100", "100", "100", "100,5", "100", "100", "100", "100", "100", "1,000.5"),
  sd_x = c("15", "15", "15", "15", "10", "15", "15", "15", "15", "15", "15", "0", "15", "15", "15", "15", "15"),
  mean_y = c("50", "50", "50", "50", "20", "50", "50", "50", "50", "50", "50", "50", "50", "50", "50", "50", "50"),
  sd_y = c("10", "10", "10", "10", "5", "10", "10", "10", "10", "10", "10", "10", "10", "10", "10", "10", "10"),
  r = c("0.6", "-0.45", "0.6", "0.6", "0.7", "0.999", "0.95", "0.6", "0.3", "0.5", "0,6", "0.6", "1.2", "0.6", "", "abc", "0.6"),
  n = c("40", "25", "40", "40", "4", "30", "12", "40", "40", "1e+05", "40", "40", "40", "3", "40", "40", "40"),
  x = c("110", "85", "110", "110", "60", "160", "160", "110", "100", "130", "110", "110", "110", "110", "110", "110", "110"),
  y = c("30", "71.5", "30", "30", "10", "-10", "-10", "54", "62.25", "20", "30", "30", "30", "30", "30", "30", "30"),
  limits = c("", "", "lower", "upper", "", "", "", "", "", "", "", "", "", "", "", "", ""),
  stringsAsFactors = FALSE)

test_that("cases and refusals with the correlation agree with brindle-cli to the bit", {
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  utils::write.csv(cases_with_r, file, row.names = FALSE)
  cli <- run_cli(c("--batch", file, "--jobs", "1"))
  ours <- brindle_batch(cases_with_r)
  expect_identical(names(ours), names(cli))
  expect_same_as_cli(ours, cli, result_columns(ours, "limits"))
  expect_true(all(is.na(ours$error[1:11])))
  expect_true(all(!is.na(ours$error[12:17])))
})

test_that("brindle() and brindle_t() on numbers agree with brindle-cli given their texts", {
  numbers <- cases_with_r[1:10, ]
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  for (variant in c("r", "t")) {
    cases <- numbers
    if (variant == "t") {
      names(cases)[names(cases) == "r"] <- "t"
      cases$t <- c("2.5", "-1.25", "0.5", "8", "1", "3", "0.01", "4", "1.5", "7")
    }
    utils::write.csv(cases, file, row.names = FALSE)
    cli <- run_cli(c("--batch", file, "--jobs", "1", "--source", "Table 2 of the manual"))
    value <- function(name) as.numeric(cases[[name]])
    limits <- ifelse(nzchar(cases$limits), cases$limits, "two-sided")
    ours <- if (variant == "r") {
      brindle(value("mean_x"), value("sd_x"), value("mean_y"), value("sd_y"), value("r"), value("n"), value("x"),
              value("y"), limits = limits, source = "Table 2 of the manual")
    } else {
      brindle_t(value("mean_x"), value("sd_x"), value("mean_y"), value("sd_y"), value("t"), value("n"), value("x"),
                value("y"), limits = limits, source = "Table 2 of the manual")
    }
    expect_identical(names(ours), setdiff(names(cli), "id"))
    expect_same_as_cli(ours, cli, result_columns(ours, "limits"))
  }
})

test_that("several predictors agree with brindle-cli's --summary batch", {
  set.seed(7)
  controls <- data.frame(age = round(rnorm(45, 60, 9)), education = round(rnorm(45, 12, 3)))
  controls$memory <- round(20 + 0.1 * controls$age + 0.8 * controls$education + rnorm(45, 0, 4), 1)
  summary_file <- tempfile(fileext = ".csv")
  scores_file <- tempfile(fileext = ".csv")
  on.exit(unlink(c(summary_file, scores_file)))
  write_summary(summary_table(controls), summary_file)
  scores <- data.frame(id = c("a", "b", "c", "d"), age = c(70, 55, 81, 60), education = c(9, 16, 12, NA),
                       memory = c(18, 40.5, 22, 30), limits = c("", "lower", "upper", ""))
  utils::write.csv(scores, scores_file, row.names = FALSE, na = "")
  cli <- run_cli(c("--summary", summary_file, "--batch", scores_file, "--jobs", "1"))
  ours <- brindle_m(summary_file, scores)
  expect_identical(names(ours), names(cli))
  expect_same_as_cli(ours[1:3, ], cli[1:3, ], result_columns(ours, "limits"))
  # A data frame has rows where a file has lines.
  expect_identical(cli$error[4], "Line 5: the score for education is empty.")
  expect_identical(ours$error[4], "Row 4: the score for education is empty.")
})

test_that("a result of one case prints brindle-cli's report", {
  cli <- system2(cli_path(), shQuote(c("--mean-x", "100", "--sd-x", "15", "--mean-y", "50", "--sd-y", "10", "--r", "0.6",
                               "--n", "40", "--x", "110", "--y", "30", "--source", "Smith (2001), Table 3")),
                 stdout = TRUE)
  ours <- capture.output(print(brindle(100, 15, 50, 10, 0.6, 40, 110, 30, source = "Smith (2001), Table 3")))
  expect_identical(ours, cli)
})
