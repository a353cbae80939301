# The vectorised functions' edges: recycling, lengths, empty input, missing values, what read.csv gives,
# threads, and the summary table and its file.

test_that("length-one arguments recycle, and other lengths must match", {
  recycled <- brindle(100, 15, 50, 10, 0.6, 40, c(110, 90, 100), 30)
  one_by_one <- rbind(brindle(100, 15, 50, 10, 0.6, 40, 110, 30), brindle(100, 15, 50, 10, 0.6, 40, 90, 30),
                      brindle(100, 15, 50, 10, 0.6, 40, 100, 30))
  expect_identical(unclass(recycled), unclass(one_by_one))
  expect_error(brindle(100, 15, 50, 10, 0.6, 40, c(110, 90, 100), c(30, 31)), "x has 3, y has 2")
  expect_error(brindle(100, 15, 50, 10, 0.6, 40, 110, 30, limits = "both"), "not \"both\"")
})

test_that("no cases give a data frame with no rows and every column", {
  none <- brindle(numeric(), 15, 50, 10, 0.6, 40, 110, 30)
  some <- brindle(100, 15, 50, 10, 0.6, 40, 110, 30)
  expect_s3_class(none, "data.frame")
  expect_identical(nrow(none), 0L)
  expect_identical(names(none), names(some))
  expect_identical(vapply(none, typeof, ""), vapply(some, typeof, ""))
  expect_identical(nrow(brindle_batch(as.data.frame(some)[0, 1:8])), 0L)
})

test_that("a missing value refuses its own row alone, and says which input", {
  result <- brindle(100, 15, 50, 10, c(0.6, NA, 0.6), 40, c(110, 110, NA), 30)
  expect_true(all(is.na(result[2:3, "t_statistic"])))
  expect_match(result$error[2], "Correlation between predictor and criterion variable")
  expect_match(result$error[3], "Data has not been entered")
  expect_identical(result[1, "t_statistic"], brindle(100, 15, 50, 10, 0.6, 40, 110, 30)$t_statistic)
  expect_true(is.na(result$error[1]))
})

test_that("character and factor columns from read.csv are read as brindle-cli reads their texts", {
  text <- "id,mean_x,sd_x,mean_y,sd_y,r,n,x,y,group\n1,100,15,50,10,0.6,40,110,30,a\n2,100,15,50,10,\"0,6\",40,110,30,b\n3,100,15,50,10,abc,40,110,30,a\n"
  as_read <- utils::read.csv(text = text, stringsAsFactors = TRUE)
  expect_true(is.factor(as_read$r))
  result <- brindle_batch(as_read)
  expect_identical(names(result)[1:2], c("group", "id"))
  expect_identical(result$group, as_read$group)
  expect_identical(result$t_statistic[1], result$t_statistic[2])
  expect_match(result$error[3], "abc")
  plain <- brindle_batch(utils::read.csv(text = text))
  expect_identical(plain$t_statistic, result$t_statistic)
  expect_identical(plain$error, result$error)
})

test_that("two threads give what one gives", {
  set.seed(3)
  cases <- data.frame(mean_x = 100, sd_x = 15, mean_y = 50, sd_y = 10, r = round(runif(3000, -0.9, 0.9), 2),
                      n = sample(4:200, 3000, TRUE), x = round(rnorm(3000, 100, 30)), y = round(rnorm(3000, 50, 20)))
  expect_identical(unclass(brindle_batch(cases, jobs = 1)), unclass(brindle_batch(cases, jobs = 2)))
  expect_error(brindle_batch(cases, jobs = 0), "jobs")
})

test_that("the summary table reads back from its file, and is refused in the file's terms", {
  controls <- data.frame(age = c(60, 71, 55, 68, 49), memory = c(31, 25, 35, 27, 36.5))
  summary <- summary_table(controls)
  expect_identical(summary$n, rep(5L, 2))
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  write_summary(summary, file)
  read <- read_summary(file)
  expect_identical(read$variable, summary$variable)
  expect_identical(read$mean, summary$mean)
  expect_identical(read$sd, summary$sd)
  expect_identical(read$age, summary$age)
  expect_identical(read$n, c(5, 5))
  broken <- summary
  broken$memory[1] <- 0.5
  expect_error(brindle_m(broken, data.frame(age = 60, memory = 30)), "not symmetric: row age, column memory holds 0.5")
  expect_error(summary_table(data.frame(age = 1:5, group = letters[1:5])), "'group'")
  expect_error(read_summary(file.path(tempdir(), "no such file.csv")), "no such file")
})

test_that("a result of several predictors prints its report, and many rows print as a data frame", {
  summary <- data.frame(variable = c("age", "memory"), mean = c(60, 30), sd = c(8, 5), age = c(1, -0.4),
                        memory = c(-0.4, 1), n = 40)
  one <- brindle_m(summary, data.frame(age = 75, memory = 20))
  expect_match(capture.output(print(one)), "Regression equation built from the summary data", all = FALSE)
  two <- brindle_m(summary, data.frame(age = c(75, 50), memory = c(20, 35)))
  expect_match(capture.output(print(two))[1], "age")
  expect_match(capture.output(print(two[2, ])), "OBTAINED score on memory", all = FALSE)
})
