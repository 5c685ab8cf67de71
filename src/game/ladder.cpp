/*
 * Estimates how strong competitors are from matches between a landlord and farmers, together with
 * the advantage of being landlord. Each match says that the landlord wins with a logistic chance
 * of its rating minus the farmers' rating plus a shared edge. fitLadder climbs the likelihood of
 * that model by Newton steps, with Model mapping competitors to parameters, logLikelihood judging
 * each step and inverse solving for it. The last curvature then gives the error margins, and only
 * the results are scaled to Elo.
 */
#include "game/ladder.h"

#include <cmath>

namespace {

// Elo points per unit of the logistic model's scale.
const double eloPerUnit = 400 / std::log(10.0);
// A normal estimate lies within 1.96 standard errors of the true value 95% of the time.
constexpr double z95 = 1.96;
constexpr int mostSteps = 100;
// Compared with a squared length, so the climb stops at a step shorter than 0.00001 units, about
// 0.002 Elo.
constexpr double settled = 1e-10;
// What every match counts more, of wins and of losses each.
constexpr double priorHalf = 0.5;

using Matrix = std::vector<std::vector<double>>;

// The inverse of a symmetric positive definite matrix, by Gauss–Jordan.
Matrix inverse(Matrix a) {
    // The matrix is taken by value because it is reduced to the identity while result receives the
    // same row operations. It must be invertible, or a pivot of zero is divided by.
    const std::size_t n = a.size();
    Matrix result(n, std::vector<double>(n, 0));
    for (std::size_t i = 0; i < n; ++i) {
        result[i][i] = 1;
    }
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            // Taking the largest entry left in the column as pivot keeps rounding errors small.
            pivot = std::fabs(a[row][col]) > std::fabs(a[pivot][col]) ? row : pivot;
        }
        std::swap(a[col], a[pivot]);
        std::swap(result[col], result[pivot]);
        const double lead = a[col][col];
        for (std::size_t k = 0; k < n; ++k) {
            a[col][k] /= lead;
            result[col][k] /= lead;
        }
        for (std::size_t row = 0; row < n; ++row) {
            if (row != col && a[row][col] != 0) {
                // Copied first, because the loop overwrites a[row][col] when k reaches col.
                const double factor = a[row][col];
                for (std::size_t k = 0; k < n; ++k) {
                    a[row][k] -= factor * a[col][k];
                    result[row][k] -= factor * result[col][k];
                }
            }
        }
    }
    return result;
}

// The parameters: the competitors' ratings but the anchor's, then the edge.
struct Model {
    std::size_t competitors;
    std::size_t anchor;

    std::size_t size() const { return competitors; }  // competitors - 1 ratings and the edge
    // The parameter of a competitor's rating, or size() for the anchor's.
    std::size_t of(std::size_t competitor) const {
        // With 4 competitors and anchor 1, competitors 0, 2 and 3 get parameters 0, 1 and 2, the
        // edge is 3, and the anchor gets 4, which is past the end of x.
        return competitor == anchor ? size() : competitor < anchor ? competitor : competitor - 1;
    }
    std::size_t edge() const { return competitors - 1; }
    double rating(const std::vector<double>& x, std::size_t competitor) const {
        return competitor == anchor ? 0 : x[of(competitor)];
    }
};

double logLikelihood(const Model& model, const std::vector<LadderMatch>& matches, const std::vector<double>& x) {
    double sum = 0;
    for (const LadderMatch& m : matches) {
        const double t = model.rating(x, m.landlord) - model.rating(x, m.farmers) + x[model.edge()];
        // The added halves must match those in fitLadder, or its gradient would belong to another
        // function than the one climbed here.
        const double wins = m.landlordWins + priorHalf;
        const double losses = m.deals - m.landlordWins + priorHalf;
        // log p = -log(1 + e^-t), log (1 - p) = -log(1 + e^t)
        sum -= wins * std::log1p(std::exp(-t)) + losses * std::log1p(std::exp(t));
    }
    return sum;
}

}  // namespace

// The matches must be able to tell the parameters apart. If two competitors meet in one role order
// only, rating and edge enter as a single sum and the curvature has no inverse.
LadderFit fitLadder(std::size_t competitors, const std::vector<LadderMatch>& matches, std::size_t anchor) {
    const Model model{competitors, anchor};
    const std::size_t n = model.size();
    std::vector<double> x(n, 0);
    Matrix curvature(n, std::vector<double>(n, 0));
    for (int step = 0; step < mostSteps; ++step) {
        std::vector<double> gradient(n, 0);
        curvature.assign(n, std::vector<double>(n, 0));
        for (const LadderMatch& m : matches) {
            const double t = model.rating(x, m.landlord) - model.rating(x, m.farmers) + x[model.edge()];
            const double p = 1 / (1 + std::exp(-t));
            const double total = m.deals + 2 * priorHalf;
            // At the start each chance is 0.5, so 30 wins in 40 deals give a total of 41, a
            // residual of 30.5 - 20.5 = 10 and a weight of 10.25.
            const double residual = m.landlordWins + priorHalf - total * p;
            const double weight = total * p * (1 - p);
            // d t / d parameter: +1 for the landlord's rating and the edge, -1 for the farmers'.
            const std::size_t touched[] = {model.of(m.landlord), model.of(m.farmers), model.edge()};
            const double sign[] = {1, -1, 1};
            for (int i = 0; i < 3; ++i) {
                // The anchor's rating is fixed at 0 and has no row or column.
                if (touched[i] == n) {
                    continue;
                }
                gradient[touched[i]] += sign[i] * residual;
                for (int j = 0; j < 3; ++j) {
                    if (touched[j] != n) {
                        curvature[touched[i]][touched[j]] += sign[i] * sign[j] * weight;
                    }
                }
            }
        }
        const Matrix inverted = inverse(curvature);
        std::vector<double> move(n, 0);
        double size = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                move[i] += inverted[i][j] * gradient[j];
            }
            size += move[i] * move[i];
        }
        // Newton's step, halved while it does not climb.
        const double before = logLikelihood(model, matches, x);
        double scale = 1;
        std::vector<double> next(n);
        for (int halving = 0; halving < 30; ++halving, scale /= 2) {
            for (std::size_t i = 0; i < n; ++i) {
                next[i] = x[i] + scale * move[i];
            }
            // Equality is accepted too, since near the top rounding can hide the gain of a good
            // step.
            if (logLikelihood(model, matches, next) >= before) {
                break;
            }
        }
        x = next;
        // size is the squared length of the full step, so scale enters squared to measure the step
        // really taken.
        if (size * scale * scale < settled) {
            break;
        }
    }
    // The inverse curvature approximates the covariance of the estimates, and the roots of its
    // diagonal are their standard errors.
    const Matrix covariance = inverse(curvature);
    LadderFit fit;
    for (std::size_t c = 0; c < competitors; ++c) {
        const std::size_t at = model.of(c);
        // Ratings are pushed in competitor order, so a competitor's index finds its rating.
        fit.ratings.push_back(at == n ? Rating{}
                                      : Rating{eloPerUnit * x[at], eloPerUnit * z95 * std::sqrt(covariance[at][at])});
    }
    fit.landlordEdge = {eloPerUnit * x[model.edge()],
                        eloPerUnit * z95 * std::sqrt(covariance[model.edge()][model.edge()])};
    return fit;
}
