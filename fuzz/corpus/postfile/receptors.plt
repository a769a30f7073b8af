* AERMOD (24142 ): test                                                                     12/15/26
* AERMET ( 21112):                                                                          06:47:41
* MODELING OPTIONS USED:   RegDFAULT  CONC  ELEV  RURAL
*         PLOT FILE OF PERIOD VALUES AVERAGED ACROSS   0 YEARS FOR SOURCE GROUP: G1
*         FOR A TOTAL OF    25 RECEPTORS.
*         FORMAT: (3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)
*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP      NUM HRS   NET ID
* ____________  ____________  ____________   ______   ______   ______  ______  ________  ________  ________
       0.00000       0.00000       0.03302     0.00     0.00     0.00  PERIOD  G1        00000024  GRID1   
     200.00000       0.00000       0.03642     0.00     0.00     0.00  PERIOD  G1        00000024  GRID1   
     400.00000       0.00000       0.03799     0.00     0.00     0.00  PERIOD  G1        00000024  GRID1   
