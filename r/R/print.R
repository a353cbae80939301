# A result of one case prints as the programs' report; any other as the data frame it is.

report_lines <- function(x) {
  variables <- attr(x, "variables")
  source <- if ("source" %in% names(x)) x$source else NULL
  if (!is.null(variables)) {
    summary <- attr(x, "summary")
    if (is.null(summary) || !all(c(variables, "limits") %in% names(x))) return(NULL)
    scores <- vapply(variables, function(name) as.double(x[[name]]), 0)
    return(.Call(`_brindle_multiple_report`, names(summary), lapply(summary, as_cells), scores, x$limits, source))
  }
  association <- intersect(c("r", "t"), names(x))
  inputs <- c("mean_x", "sd_x", "mean_y", "sd_y", association, "n", "x", "y")
  if (length(association) != 1L || !all(c(inputs, "limits") %in% names(x))) return(NULL)
  values <- vapply(inputs, function(name) as.double(x[[name]]), 0)
  .Call(`_brindle_bivariate_report`, values, association == "t", x$limits, source)
}

print.brindle_result <- function(x, ...) {
  if (nrow(x) == 1L) {
    if ("error" %in% names(x) && !is.na(x$error)) {
      cat("The case is refused: ", x$error, "\n", sep = "")
      return(invisible(x))
    }
    report <- report_lines(x)
    if (!is.null(report$lines)) {
      cat(report$lines, sep = "\n")
      return(invisible(x))
    }
  }
  print(as.data.frame(unclass_result(x)), ...)
  invisible(x)
}

unclass_result <- function(x) {
  attr(x, "summary") <- NULL
  attr(x, "variables") <- NULL
  class(x) <- "data.frame"
  x
}

`[.brindle_result` <- function(x, ...) {
  kept <- attributes(x)[c("summary", "variables")]
  out <- NextMethod()
  if (is.data.frame(out)) {
    for (name in names(kept)) if (!is.null(kept[[name]])) attr(out, name) <- kept[[name]]
    class(out) <- c("brindle_result", "data.frame")
  }
  out
}
